// SPDX-License-Identifier: MIT
// The column-header bar: eight captions on push-button faces, measured as the listing's
// columns are, so that they line up.
#pragma once

#include <QFont>
#include <QWidget>

namespace tarnek {

class CChildTopBarView : public QWidget {
    Q_OBJECT
public:
    explicit CChildTopBarView(QWidget* parent = nullptr);
    const QFont& HeaderFont() const { return font_; }
    QSize sizeHint() const override { return QSize(382, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
};

}  // namespace tarnek

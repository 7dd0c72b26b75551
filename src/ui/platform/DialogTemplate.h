// SPDX-License-Identifier: MIT
// Dialogs built from numbered templates whose sizes are in dialog units, converted with the
// metrics of the (substituted) template font; each control is found by its number.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/resources/DialogTemplates.h"

namespace tarnek::platform {

// The template types and numbers are ui/resources/DialogTemplates'; the builder names them here.
using res::ControlKind;
using res::ControlTemplate;
using res::DialogTemplate;
using res::FindDialogTemplate;
using res::kIdCancel;
using res::kIdOk;
using res::kIdStatic;

// Pixels per dialog unit, times 4 horizontally and 8 vertically: the average width of the
// letters and the height of the font.
QSize DialogBaseUnits(const QFont& font);
QRect DialogUnitsToPixels(const QRect& units, QSize baseUnits);
// The base units a template dialog is laid out in: those of its font at 100 %, times the
// zoom, so that every dialog grows exactly with it.
QSizeF ZoomedDialogBaseUnits(const QFont& font);
QRect DialogUnitsToPixels(const QRect& units, QSizeF baseUnits);

// Built so that a screen reader can tell what each control is, with nothing added by the
// dialog's own code:
// - a control inside a group box's rectangle is made a child of that group, so the group's
//   title ("Registers", "Numbers") tells same-named buttons apart;
// - an edit field or slider is named by its label (QLabel::setBuddy): the static a template
//   names with `labelFor`, else the nearest static left of it on its row, else the nearest
//   one just above it; a "0x" prefix is no name and is passed over;
// - a list is named after the window's caption, and follows it.
class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    // Builds template `templateId` in its own font, or in `font` where the caller substitutes
    // one (the debug windows take the screen-size font).
    explicit TemplateDialog(int templateId, QWidget* parent = nullptr, std::optional<QFont> font = std::nullopt);
    // A template of the caller's own, for the builder's tests.
    explicit TemplateDialog(const DialogTemplate& shape, QWidget* parent = nullptr,
                            std::optional<QFont> font = std::nullopt);

    int TemplateId() const { return templateId_; }
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    // Dialog data exchange: a control's text in and out.
    void SetControlText(int id, const QString& text);
    QString ControlText(int id) const;

private:
    // The zoom changed: fonts scaled by after / before, controls placed again in dialog
    // units of the new font.
    void Rezoom(double before, double after);
    void Relayout();

    struct Placed {
        QPointer<QWidget> control;
        QRect units;
    };
    void Build(const DialogTemplate& shape, std::optional<QFont> font);

    int templateId_;
    QSize size_;
    std::vector<Placed> placed_;
};

// Control lookup for any widget tree whose controls carry their numbers.
QWidget* FindControl(const QWidget* root, int id);
void SetControlId(QWidget* control, int id);
int ControlIdOf(const QWidget* control);
// Enables or disables a dialog control. A frame (group box) holds the controls drawn inside
// it, and disabling it would disable them too; a frame only shows its state, greying its
// title, so its buttons keep their own.
void SetControlEnabled(QWidget* control, bool enabled);
// Whether the control shows itself enabled (for a frame: its title is not greyed).
bool IsControlEnabled(const QWidget* control);
// What a user does: type into a field (replacing its text), press a button.
void TypeInto(const QWidget* root, int id, const QString& text);
void PressButton(const QWidget* root, int id);

}  // namespace tarnek::platform

#include "platform/DialogTemplate.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QValidator>
#include <map>

#include "platform/Fonts.h"
#include "platform/MessageBox.h"

namespace tarnek::platform {
namespace {

constexpr const char* kControlIdProperty = "controlId";

std::map<int, DialogTemplate>& Templates() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}

// Letters typed into an upper-case field come out upper case, as the field shows them.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

QWidget* MakeControl(const ControlTemplate& c, QDialog* dialog) {
    const QString text = ToQString(c.text);
    switch (c.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(text, dialog);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(text.contains(u'\n'));
            return label;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, dialog);
            if (c.textLimit > 0) edit->setMaxLength(c.textLimit);
            if (c.upperCase) edit->setValidator(new UpperCaseValidator(edit));
            return edit;
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, dialog);
            button->setAutoDefault(false);
            button->setDefault(c.kind == ControlKind::DefaultButton);
            if (c.id == kIdOk) QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
            if (c.id == kIdCancel) QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
            return button;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(text, dialog);
        case ControlKind::Radio:
            return new QRadioButton(text, dialog);
        case ControlKind::CheckBox:
            return new QCheckBox(text, dialog);
        case ControlKind::Slider:
            return new QSlider(Qt::Horizontal, dialog);
        case ControlKind::List:
            return new QListWidget(dialog);
        case ControlKind::Icon: {
            auto* icon = new QLabel(dialog);
            icon->setAlignment(Qt::AlignCenter);
            return icon;
        }
    }
    return new QWidget(dialog);
}

}  // namespace

void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
    const int id = dialogTemplate.id;
    Templates()[id] = std::move(dialogTemplate);
}

const DialogTemplate* FindDialogTemplate(int id) {
    const auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : &it->second;
}

QSize DialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int average = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;  // rounded
    return QSize(average, metrics.height());
}

QRect DialogUnitsToPixels(const QRect& units, QSize base) {
    const auto x = [&](int v) { return (v * base.width() + 2) / 4; };
    const auto y = [&](int v) { return (v * base.height() + 4) / 8; };
    return QRect(x(units.x()), y(units.y()), x(units.width()), y(units.height()));
}

CTemplateDialog::CTemplateDialog(int templateId, QWidget* parent, std::optional<QFont> font)
    : QDialog(parent), templateId_(templateId) {
    setProperty("templateId", templateId);
    setObjectName(QStringLiteral("dialog%1").arg(templateId));
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (!t) return;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(ToQString(t->caption));
    const QFont dialogFont = font ? *font : PointFont(t->fontFace, t->fontSize * 10);
    setFont(dialogFont);
    const QSize base = DialogBaseUnits(dialogFont);
    setFixedSize(DialogUnitsToPixels(QRect(QPoint(0, 0), t->size), base).size());
    for (const ControlTemplate& c : t->controls) {
        QWidget* control = MakeControl(c, this);
        control->setFont(dialogFont);
        control->setGeometry(DialogUnitsToPixels(c.rect, base));
        SetControlId(control, c.id);
    }
    // Group frames are drawn under the controls they hold.
    for (QGroupBox* group : findChildren<QGroupBox*>()) group->lower();
}

QWidget* CTemplateDialog::Control(int id) const { return FindControl(this, id); }

void CTemplateDialog::SetControlText(int id, const QString& text) {
    QWidget* control = Control(id);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(text);
}

QString CTemplateDialog::ControlText(int id) const {
    QWidget* control = Control(id);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    return {};
}

QWidget* FindControl(const QWidget* root, int id) {
    if (!root) return nullptr;
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (ControlIdOf(child) == id) return child;
    }
    return nullptr;
}

void SetControlId(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
    if (id != kIdStatic) control->setObjectName(QString::number(id));
}

int ControlIdOf(const QWidget* control) {
    const QVariant id = control->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : kIdStatic - 1;
}

void TypeInto(const QWidget* root, int id, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(FindControl(root, id))) {
        edit->clear();
        edit->insert(text);  // as typed: the length limit and the validator apply
    }
}

void PressButton(const QWidget* root, int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(FindControl(root, id))) button->click();
}

}  // namespace tarnek::platform

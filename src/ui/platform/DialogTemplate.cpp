// SPDX-License-Identifier: MIT
#include "ui/platform/DialogTemplate.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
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
#include <algorithm>
#include <cmath>
#include <map>

#include "ui/platform/Fonts.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/Translation.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/Zoom.h"

namespace tarnek::platform {
namespace {

constexpr const char* kControlIdProperty = "controlId";
constexpr const char* kFrameEnabledProperty = "tarnekFrameEnabled";

// A frame whose state is shown rather than set (its buttons keep their own) reports that
// state, so a screen reader hears what the title's colour says.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QGroupBox* frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QGroupBox*>(widget())->title();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QVariant shown = widget()->property(kFrameEnabledProperty);
        if (shown.isValid() && !shown.toBool()) s.disabled = true;
        return s;
    }
};

QAccessibleInterface* FrameFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QGroupBox")) return nullptr;
    auto* frame = qobject_cast<QGroupBox*>(object);
    if (!frame) return nullptr;
    return new FrameAccessible(frame);
}

void MakeFramesAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(FrameFactory);
        return true;
    }();
    (void)installed;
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

// Hexadecimal digits only, shown in upper case: anything else cannot be typed or pasted.
// The length is the field's own limit.
class HexDigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (const QChar c : input)
            if (!c.isDigit() && !(c.toUpper() >= u'A' && c.toUpper() <= u'F')) return Invalid;
        for (const QChar c : input)
            if (c.unicode() > 0x7F) return Invalid;  // other scripts' digits
        input = input.toUpper();
        return Acceptable;
    }
};

// `parent` is the dialog or the group box that frames the control.
QWidget* MakeControl(const ControlTemplate& c, QWidget* parent) {
    // What a field holds is the student's (or a number), not a text of ours to translate.
    const QString text = c.kind == ControlKind::Edit ? ToQString(c.text) : Translated(kDialogContext, c.text);
    switch (c.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(text, parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(text.contains(u'\n'));
            return label;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, parent);
            if (c.textLimit > 0) edit->setMaxLength(c.textLimit);
            if (c.hex) {
                edit->setValidator(new HexDigitsValidator(edit));
                // A hex number reads left to right in every language, Arabic's mirrored
                // dialogs too.
                edit->setLayoutDirection(Qt::LeftToRight);
            } else if (c.upperCase) {
                edit->setValidator(new UpperCaseValidator(edit));
            }
            return edit;
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, parent);
            button->setAutoDefault(false);
            button->setDefault(c.kind == ControlKind::DefaultButton);
            auto* owner = qobject_cast<QDialog*>(parent->window());
            if (owner && c.id == kIdOk) QObject::connect(button, &QPushButton::clicked, owner, &QDialog::accept);
            if (owner && c.id == kIdCancel) QObject::connect(button, &QPushButton::clicked, owner, &QDialog::reject);
            return button;
        }
        case ControlKind::GroupBox:
            MakeFramesAccessible();  // before anyone asks a frame for its interface
            return new QGroupBox(text, parent);
        case ControlKind::Radio: return new QRadioButton(text, parent);
        case ControlKind::CheckBox: return new QCheckBox(text, parent);
        case ControlKind::Slider: return new QSlider(Qt::Horizontal, parent);
        case ControlKind::List: {
            auto* list = new QListWidget(parent);
            // A dump window holds one list: the window's caption says what it lists.
            QWidget* window = parent->window();
            list->setAccessibleName(window->windowTitle());
            QObject::connect(window, &QWidget::windowTitleChanged, list, &QWidget::setAccessibleName);
            return list;
        }
        case ControlKind::Icon: {
            auto* icon = new QLabel(parent);
            icon->setAlignment(Qt::AlignCenter);
            return icon;
        }
    }
    return new QWidget(parent);
}

bool Contains(const QRect& outer, const QRect& inner) {
    return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

// The smallest group box (other than `self`) whose rectangle holds `rect`, or -1.
int EnclosingGroup(const std::vector<ControlTemplate>& controls, std::size_t self) {
    int best = -1;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& g = controls[i];
        if (i == self || g.kind != ControlKind::GroupBox || !Contains(g.rect, controls[self].rect)) continue;
        if (g.rect == controls[self].rect && i > self) continue;  // two equal frames: the first holds
        const auto area = [](const QRect& r) { return r.width() * r.height(); };
        if (best < 0 || area(g.rect) < area(controls[best].rect)) best = static_cast<int>(i);
    }
    return best;
}

bool NamesField(const ControlTemplate& c) {
    const QString text = ToQString(c.text).trimmed();
    return c.kind == ControlKind::Static && !text.isEmpty() &&
           text.compare(QStringLiteral("0x"), Qt::CaseInsensitive) != 0;
}

bool TakesLabel(ControlKind kind) { return kind == ControlKind::Edit || kind == ControlKind::Slider; }

// The static that names field `field` by position: left of it on its row, nearest first;
// else above it, overlapping it sideways and close. Only statics in the same frame count.
int LabelByPlace(const std::vector<ControlTemplate>& controls, const std::vector<int>& groups,
                 const std::vector<bool>& taken, std::size_t field) {
    const QRect f = controls[field].rect;
    int left = -1, above = -1;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& c = controls[i];
        if (!NamesField(c) || groups[i] != groups[field] || c.labelFor != 0 || taken[i]) continue;
        const QRect r = c.rect;
        const bool sameRow = r.top() < f.top() + f.height() && f.top() < r.top() + r.height();
        if (sameRow && r.left() < f.left() && r.center().x() < f.left()) {
            if (left < 0 || r.left() > controls[left].rect.left()) left = static_cast<int>(i);
            continue;
        }
        const bool sideways = r.left() < f.left() + f.width() && f.left() < r.left() + r.width();
        const int gap = f.top() - (r.top() + r.height());
        if (sideways && gap >= -2 && gap <= 16) {
            if (above < 0 || r.top() > controls[above].rect.top()) above = static_cast<int>(i);
        }
    }
    return left >= 0 ? left : above;
}

}  // namespace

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

QSizeF ZoomedDialogBaseUnits(const QFont& font) {
    const double z = ZoomFactor();
    QFont unzoomed = font;
    unzoomed.setPointSizeF(font.pointSizeF() / z);
    return QSizeF(DialogBaseUnits(unzoomed)) * z;
}

QRect DialogUnitsToPixels(const QRect& units, QSizeF base) {
    const auto x = [&](int v) { return static_cast<int>(std::floor(v * base.width() / 4 + 0.5)); };
    const auto y = [&](int v) { return static_cast<int>(std::floor(v * base.height() / 8 + 0.5)); };
    return QRect(x(units.x()), y(units.y()), x(units.width()), y(units.height()));
}

TemplateDialog::TemplateDialog(int templateId, QWidget* parent, std::optional<QFont> font)
    : QDialog(parent), templateId_(templateId) {
    setProperty("templateId", templateId);
    setObjectName(QStringLiteral("dialog%1").arg(templateId));
    if (const DialogTemplate* t = FindDialogTemplate(templateId)) Build(*t, font);
}

TemplateDialog::TemplateDialog(const DialogTemplate& shape, QWidget* parent, std::optional<QFont> font)
    : QDialog(parent), templateId_(shape.id) {
    setProperty("templateId", shape.id);
    setObjectName(QStringLiteral("dialog%1").arg(shape.id));
    Build(shape, font);
}

void TemplateDialog::Build(const DialogTemplate& shape, std::optional<QFont> font) {
    const DialogTemplate* t = &shape;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Translated(kDialogContext, t->caption));
    const QFont dialogFont = font ? *font : PointFont(t->fontFace, t->fontSize * 10);
    setFont(dialogFont);
    const QSizeF base = ZoomedDialogBaseUnits(dialogFont);
    setFixedSize(DialogUnitsToPixels(QRect(QPoint(0, 0), t->size), base).size());
    const std::vector<ControlTemplate>& controls = t->controls;
    std::vector<int> groups(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) groups[i] = EnclosingGroup(controls, i);
    // Frames first, outer ones before inner ones, so that every control finds its parent;
    // the other controls keep the template's order, which is their tab order.
    std::vector<QWidget*> made(controls.size(), nullptr);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind == ControlKind::GroupBox) order.push_back(i);
    const auto area = [&](std::size_t i) { return controls[i].rect.width() * controls[i].rect.height(); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return area(a) > area(b); });
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind != ControlKind::GroupBox) order.push_back(i);
    for (std::size_t i : order) {
        const ControlTemplate& c = controls[i];
        QWidget* parent = groups[i] >= 0 ? made[groups[i]] : this;
        QWidget* control = MakeControl(c, parent);
        control->setFont(dialogFont);
        QRect rect = DialogUnitsToPixels(c.rect, base);
        if (parent != this) rect.translate(-parent->mapTo(this, QPoint(0, 0)));
        control->setGeometry(rect);
        SetControlId(control, c.id);
        made[i] = control;
        placed_.push_back({control, c.rect});
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(made[i]);
        if (!label || controls[i].labelFor == 0) continue;
        for (std::size_t j = 0; j < controls.size(); ++j)
            if (controls[j].id == controls[i].labelFor && TakesLabel(controls[j].kind)) label->setBuddy(made[j]);
    }
    std::vector<bool> taken(controls.size(), false);  // a label names one field
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!TakesLabel(controls[i].kind)) continue;
        const bool named = std::any_of(controls.begin(), controls.end(), [&](const ControlTemplate& c) {
            return c.kind == ControlKind::Static && c.labelFor == controls[i].id && controls[i].id != kIdStatic;
        });
        if (named) continue;
        const int label = LabelByPlace(controls, groups, taken, i);
        if (label < 0) continue;
        static_cast<QLabel*>(made[label])->setBuddy(made[i]);
        taken[label] = true;
    }
    // Group frames are drawn under the controls they hold.
    for (QGroupBox* group : findChildren<QGroupBox*>()) group->lower();
    size_ = t->size;
    connect(&ZoomEvents(), &ZoomNotifier::Changed, this, &TemplateDialog::Rezoom);
}

void TemplateDialog::Rezoom(double before, double after) {
    if (before <= 0 || after <= 0) return;
    const double ratio = after / before;
    // Every font the dialog or its own code gave a control, grown or shrunk alike.
    const auto scaled = [ratio](QFont font) {
        font.setPointSizeF(font.pointSizeF() * ratio);
        return font;
    };
    setFont(scaled(font()));
    for (QWidget* child : findChildren<QWidget*>())
        if (child->testAttribute(Qt::WA_SetFont)) child->setFont(scaled(child->font()));
    Relayout();
    if (isVisible()) KeepOnScreen(this);
}

void TemplateDialog::Relayout() {
    const QSizeF base = ZoomedDialogBaseUnits(font());
    setFixedSize(DialogUnitsToPixels(QRect(QPoint(0, 0), size_), base).size());
    // In the order they were made: a frame is placed before the controls inside it.
    for (const Placed& p : placed_) {
        if (!p.control) continue;
        QRect rect = DialogUnitsToPixels(p.units, base);
        QWidget* parent = p.control->parentWidget();
        if (parent != this) rect.translate(-parent->mapTo(this, QPoint(0, 0)));
        p.control->setGeometry(rect);
    }
}

QWidget* TemplateDialog::Control(int id) const { return FindControl(this, id); }

void TemplateDialog::SetControlText(int id, const QString& text) {
    QWidget* control = Control(id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
}

QString TemplateDialog::ControlText(int id) const {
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

namespace {}  // namespace

void SetControlEnabled(QWidget* control, bool enabled) {
    auto* frame = qobject_cast<QGroupBox*>(control);
    if (!frame) {
        control->setEnabled(enabled);
        return;
    }
    const QVariant before = frame->property(kFrameEnabledProperty);
    frame->setProperty(kFrameEnabledProperty, enabled);
    // The colours come from the window around the frame, never from the frame's own palette,
    // which an earlier call has already turned grey.
    const QPalette base = frame->parentWidget() ? frame->parentWidget()->palette() : QApplication::palette(frame);
    QPalette palette = frame->palette();
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    palette.setColor(QPalette::Active, QPalette::WindowText, base.color(group, QPalette::WindowText));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, base.color(group, QPalette::WindowText));
    frame->setPalette(palette);
    if (!before.isValid() || before.toBool() != enabled) {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(frame, changed);
        QAccessible::updateAccessibility(&event);
    }
}

bool IsControlEnabled(const QWidget* control) {
    if (qobject_cast<const QGroupBox*>(control)) {
        const QVariant shown = control->property(kFrameEnabledProperty);
        return control->isEnabled() && (!shown.isValid() || shown.toBool());
    }
    return control->isEnabled();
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

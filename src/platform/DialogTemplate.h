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

namespace tarnek::platform {

// The standard control numbers of the OK and Cancel buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdStatic = -1;  // a control nobody addresses

enum class ControlKind { Static, Edit, Button, DefaultButton, GroupBox, Radio, CheckBox, Slider, List, Icon };

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = kIdStatic;
    std::string_view text;
    QRect rect;  // dialog units
    int textLimit = 0;       // edit fields: at most this many characters (0: no limit)
    bool upperCase = false;  // edit fields: letters are typed in upper case
    // Statics: the number of the field this text names, where its place does not tell
    // (0: the field it stands left of or above, see CTemplateDialog).
    int labelFor = 0;
};

struct DialogTemplate {
    int id = 0;
    std::string_view caption;
    std::string_view fontFace = "MS Sans Serif";
    int fontSize = 8;
    QSize size;  // dialog units
    std::vector<ControlTemplate> controls;
};

// Templates are registered by the part of the program that owns the dialog.
void RegisterDialogTemplate(DialogTemplate dialogTemplate);
const DialogTemplate* FindDialogTemplate(int id);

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
class CTemplateDialog : public QDialog {
    Q_OBJECT
public:
    // Builds template `templateId` in its own font, or in `font` where the caller substitutes
    // one (the debug windows take the screen-size font).
    explicit CTemplateDialog(int templateId, QWidget* parent = nullptr, std::optional<QFont> font = std::nullopt);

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

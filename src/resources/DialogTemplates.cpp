#include "resources/DialogTemplates.h"

#include "platform/DialogTemplate.h"

namespace tarnek::res {

void RegisterShellTemplates() {
    using platform::ControlKind;
    static bool done = false;
    if (done) return;
    done = true;
    platform::RegisterDialogTemplate(platform::DialogTemplate{
        kIddAbout,
        "About Simulator",
        "Comic Sans MS",
        8,
        QSize(187, 170),
        {
            {ControlKind::GroupBox, platform::kIdStatic, "", QRect(7, 4, 173, 136)},
            {ControlKind::Icon, platform::kIdStatic, "", QRect(16, 18, 24, 24)},
            {ControlKind::Static, kIdcAboutTitle, "", QRect(46, 18, 126, 40)},
            {ControlKind::DefaultButton, platform::kIdOk, "OK", QRect(37, 148, 50, 14)},
            {ControlKind::Button, platform::kIdCancel, "Cancel", QRect(100, 148, 50, 14)},
        },
    });
}

}  // namespace tarnek::res

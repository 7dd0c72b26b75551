// The dialog templates of the application shell.
#pragma once

namespace tarnek::res {

inline constexpr int kIddAbout = 100;
inline constexpr int kIdcAboutTitle = 1002;

// Registers the shell's templates with the dialog builder (once; later calls do nothing).
void RegisterShellTemplates();

}  // namespace tarnek::res

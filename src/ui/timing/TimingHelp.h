// SPDX-License-Identifier: MIT
// The help's section on timing diagrams: each machine cycle type with its status lines, as
// the diagram and the table show them, and how to read the Timing Diagram window.
#pragma once

#include <QString>

namespace tarnek {

// An <h3> section with the anchor 'timing'.
QString TimingHelpHtml();

}  // namespace tarnek

# Who makes Quorvane and the rights notice it carries: the About dialog shows the notice and the
# Windows version block holds it as the legal copyright, both written from here.
include_guard(GLOBAL)

set(QUORVANE_MAKER "Drevalin")
set(QUORVANE_COPYRIGHT "Copyright © 2026 ${QUORVANE_MAKER}")

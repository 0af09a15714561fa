// The dialog asks for Tahoma. A host that did not register it (only Vexlo
// does, at start-up) would show the fallback face, so the library registers
// it itself: when it is loaded into a running GUI application, and otherwise
// when the about box is first built (frmAboutWindow).
#include "ui/Fonts.h"

namespace quorrel {
namespace {

struct FontRegistration {
    FontRegistration() { ui::registerDesignFonts(); }
};
const FontRegistration fontRegistration;

} // namespace
} // namespace quorrel

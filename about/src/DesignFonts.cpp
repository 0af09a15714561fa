// The dialog asks for Tahoma. A host that did not register it (only Vexlo
// does, at start-up) would show the fallback face, so the library registers
// it itself when it is loaded, whether the host links it or loads it from
// the hive later.
#include "ui/Fonts.h"

namespace quorrel {
namespace {

struct FontRegistration {
    FontRegistration() { ui::registerDesignFonts(); }
};
const FontRegistration fontRegistration;

} // namespace
} // namespace quorrel

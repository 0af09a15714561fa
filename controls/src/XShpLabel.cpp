/*
 * A widget that draws a disc with a caption centred on it, exposes its properties to automation
 * and raises mouse and key events. Property setters only store into d->values and notify
 * listeners. The look reaches the circle and caption parts only when paintEvent calls applyLook,
 * which picks the enabled or disabled set by Enabled(). Geometry is kept in twips and recomputed
 * on resize and show. The mouse handlers remember which part a press began on, so actions over the
 * caption raise nothing. Persistence and late-bound calls go through memberTable().
 */
#include "ui/InputMasks.h"
#include "tarvo/XShpLabel.h"

#include "ColorProperty.h"
#include "QtPropertyWrite.h"
#include "XShpLabelPrivate.h"
#include "tarvo/TypeLibrary.h"

#include "core/AutomationError.h"
#include "automation/MemberTable.h"
#include "automation/PropertyBag.h"
#include "core/CodePage.h"
#include "ui/OleColor.h"
#include "ui/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace tarvo {
namespace {

using automation::Variant;
using namespace shplabel;

// The designer size of the control: 4800 x 3600 twips.
constexpr double kDesignerWidth = 4800;
// The constructor converts these to pixels for its initial resize, so the starting pixel size
// depends on the screen's twips-per-pixel.
constexpr double kDesignerHeight = 3600;

// Styles travel as 32-bit enumerations but are kept in 16 bits.
std::int16_t narrowStyle(std::int32_t style)
{
    // For example, 40000 is above 32767 and raises Overflow, while -5 passes unchanged. Only the
    // 16-bit range is checked, not whether the number names a style.
    if (style < std::numeric_limits<std::int16_t>::min() || style > std::numeric_limits<std::int16_t>::max())
        automation::raiseError(automation::ErrorNumber::Overflow);
    return static_cast<std::int16_t>(style);
}

// One complete set of values to draw with, filled either from the enabled properties or from their
// Disabled* counterparts.
struct Look {
    std::uint32_t borderColor;
    std::int16_t borderStyle;
    std::int16_t borderWidth;
    std::uint32_t fillColor;
    std::int16_t fillStyle;
    automation::FontRef font;
    std::uint32_t foreColor;
};

// Hands the look to the parts in a fixed order. A part keeps its previous
// setting for any value it cannot draw, so painting never fails. Nothing
// here asks for a repaint.
void applyLookToParts(const Look& look, CircleShape& circle, CaptionLabel& caption, const QPalette& palette)
{
    circle.setBorderColor(look.borderColor, palette);
    circle.setBorderStyle(look.borderStyle);
    circle.setBorderWidth(look.borderWidth);
    circle.setFillColor(look.fillColor, palette);
    circle.setFillStyle(look.fillStyle);
    // A null font leaves the caption's face name as it was. Only the name is passed, so the font's
    // other attributes never reach the caption.
    if (look.font)
        caption.setFaceName(look.font->name());
    caption.setForeColor(look.foreColor, palette);
}

// The virtual-key code of a key; letters and digits share Qt's codes.
std::int16_t keyCodeOf(int key)
{
    // Qt's codes for A–Z and 0–9 equal their ASCII values, so they pass through unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::int16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::int16_t>(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    // Any other key, such as a media key, is reported as 0.
    default: return 0;
    }
}

} // namespace

// The parts live inside Private by value, so they exist before the constructor body runs.
XShpLabel::XShpLabel(QWidget* parent) : ui::UserControl(parent), d(std::make_unique<Private>())
{
    // The control paints every pixel itself and takes no keyboard focus: it is
    // an indicator, and a focus change on click would disturb the host's own
    // focus handling.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Mouse tracking makes Qt deliver mouseMoveEvent with no button held, which MouseMove needs.
    setMouseTracking(true);
    resize(ui::twipsToPixelsX(kDesignerWidth), ui::twipsToPixelsY(kDesignerHeight));

    // UpdateLayout keeps the circle's top-left, so zeroing it here pins the disc to the control's
    // origin for all later layouts.
    d->shpCircle.setGeometry(QRectF(0, 0, 0, 0));
    // Lays the parts out for the designer size immediately, before any resize or show event.
    UpdateLayout();
}

// Defined here, where Private is a complete type, because destroying the unique_ptr needs the full
// definition.
XShpLabel::~XShpLabel() = default;

// ---- Properties ----

std::uint32_t XShpLabel::ForeColor() const { return d->values.ForeColor; }
automation::FontRef XShpLabel::Font() const { return d->values.Font; }
// The style is held in 16 bits and widened to 32 on read.
std::int32_t XShpLabel::BorderStyle() const { return d->values.BorderStyle; }
std::uint32_t XShpLabel::BorderColor() const { return d->values.BorderColor; }
std::int16_t XShpLabel::BorderWidth() const { return d->values.BorderWidth; }
std::uint32_t XShpLabel::FillColor() const { return d->values.FillColor; }
std::int32_t XShpLabel::FillStyle() const { return d->values.FillStyle; }
std::uint32_t XShpLabel::DisabledBorderColor() const { return d->values.DisabledBorderColor; }
std::int32_t XShpLabel::DisabledBorderStyle() const { return d->values.DisabledBorderStyle; }
std::int16_t XShpLabel::DisabledBorderWidth() const { return d->values.DisabledBorderWidth; }
std::uint32_t XShpLabel::DisabledFillColor() const { return d->values.DisabledFillColor; }
std::int32_t XShpLabel::DisabledFillStyle() const { return d->values.DisabledFillStyle; }
automation::FontRef XShpLabel::DisabledFont() const { return d->values.DisabledFont; }
std::uint32_t XShpLabel::DisabledForeColor() const { return d->values.DisabledForeColor; }

// Like the other setters below, this stores and notifies but does not repaint; the new value shows
// at the next paint.
void XShpLabel::setForeColor(std::uint32_t New_ForeColor)
{
    d->values.ForeColor = New_ForeColor;
    notifyPropertyChanged(XShpLabelDispId::ForeColor);
}

// The control's own state, not that of its host: the look follows what the
// host wrote, even while the host itself is disabled.
bool XShpLabel::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

// Qt's setEnabled(false) sets WA_ForceDisabled, which Enabled() reads. Refresh then repaints at
// once so the disabled look appears without waiting.
void XShpLabel::setEnabledProperty(bool New_Enabled)
{
    setEnabled(New_Enabled);
    notifyPropertyChanged(XShpLabelDispId::Enabled);
    Refresh();
}

void XShpLabel::setFontRef(automation::FontRef New_Font)
{
    d->values.Font = std::move(New_Font);
    notifyPropertyChanged(XShpLabelDispId::Font);
}

void XShpLabel::setBorderStyle(std::int32_t New_BorderStyle)
{
    // narrowStyle runs before the assignment, so a raised Overflow leaves the stored style
    // untouched and sends no notification.
    d->values.BorderStyle = narrowStyle(New_BorderStyle);
    notifyPropertyChanged(XShpLabelDispId::BorderStyle);
}

// repaint() paints synchronously, unlike update(), which only schedules a paint.
void XShpLabel::Refresh() { repaint(); }

void XShpLabel::setBorderColor(std::uint32_t New_BorderColor)
{
    d->values.BorderColor = New_BorderColor;
    notifyPropertyChanged(XShpLabelDispId::BorderColor);
}

void XShpLabel::setBorderWidth(std::int16_t New_BorderWidth)
{
    // No range check happens here; the Qt path trySetBorderWidth narrows through checkedInteger
    // first.
    d->values.BorderWidth = New_BorderWidth;
    notifyPropertyChanged(XShpLabelDispId::BorderWidth);
}

// The caption text lives in the caption part, not in d->values, so the reset in readProperties
// does not clear it.
QString XShpLabel::Caption() const { return d->lblCaption.text(); }

// The caption resizes to the new text but stays where the last layout put it.
void XShpLabel::setCaption(const QString& New_Caption)
{
    d->lblCaption.setText(New_Caption);
    notifyPropertyChanged(XShpLabelDispId::Caption);
}

void XShpLabel::setFillColor(std::uint32_t New_FillColor)
{
    d->values.FillColor = New_FillColor;
    notifyPropertyChanged(XShpLabelDispId::FillColor);
}

void XShpLabel::setFillStyle(std::int32_t New_FillStyle)
{
    d->values.FillStyle = narrowStyle(New_FillStyle);
    notifyPropertyChanged(XShpLabelDispId::FillStyle);
}

void XShpLabel::setDisabledBorderColor(std::uint32_t New_DisabledBorderColor)
{
    d->values.DisabledBorderColor = New_DisabledBorderColor;
    notifyPropertyChanged(XShpLabelDispId::DisabledBorderColor);
}

void XShpLabel::setDisabledBorderStyle(std::int32_t New_DisabledBorderStyle)
{
    d->values.DisabledBorderStyle = narrowStyle(New_DisabledBorderStyle);
    notifyPropertyChanged(XShpLabelDispId::DisabledBorderStyle);
}

void XShpLabel::setDisabledBorderWidth(std::int16_t New_DisabledBorderWidth)
{
    d->values.DisabledBorderWidth = New_DisabledBorderWidth;
    notifyPropertyChanged(XShpLabelDispId::DisabledBorderWidth);
}

void XShpLabel::setDisabledFillColor(std::uint32_t New_DisabledFillColor)
{
    d->values.DisabledFillColor = New_DisabledFillColor;
    notifyPropertyChanged(XShpLabelDispId::DisabledFillColor);
}

void XShpLabel::setDisabledFillStyle(std::int32_t New_DisabledFillStyle)
{
    d->values.DisabledFillStyle = narrowStyle(New_DisabledFillStyle);
    notifyPropertyChanged(XShpLabelDispId::DisabledFillStyle);
}

void XShpLabel::setDisabledFontRef(automation::FontRef New_DisabledFont)
{
    d->values.DisabledFont = std::move(New_DisabledFont);
    notifyPropertyChanged(XShpLabelDispId::DisabledFont);
}

void XShpLabel::setDisabledForeColor(std::uint32_t New_DisabledForeColor)
{
    d->values.DisabledForeColor = New_DisabledForeColor;
    notifyPropertyChanged(XShpLabelDispId::DisabledForeColor);
}

// ---- The Qt face of colours and styles ----

QColor XShpLabel::shownForeColor() const { return shownColor(ForeColor(), palette()); }
// The QColor is turned into an OLE colour and goes through the std::uint32_t setter, so the stored
// form and the notification match a late-bound write.
void XShpLabel::setForeColor(const QColor& New_ForeColor) { setForeColor(fixedColor(New_ForeColor)); }
void XShpLabel::resetForeColor() { setForeColor(kDefaultForeColor); }

QColor XShpLabel::shownBorderColor() const { return shownColor(BorderColor(), palette()); }
void XShpLabel::setBorderColor(const QColor& New_BorderColor) { setBorderColor(fixedColor(New_BorderColor)); }
void XShpLabel::resetBorderColor() { setBorderColor(kDefaultBorderColor); }

QColor XShpLabel::shownFillColor() const { return shownColor(FillColor(), palette()); }
void XShpLabel::setFillColor(const QColor& New_FillColor) { setFillColor(fixedColor(New_FillColor)); }
void XShpLabel::resetFillColor() { setFillColor(kDefaultFillColor); }

QColor XShpLabel::shownDisabledBorderColor() const { return shownColor(DisabledBorderColor(), palette()); }
void XShpLabel::setDisabledBorderColor(const QColor& New_DisabledBorderColor)
{
    setDisabledBorderColor(fixedColor(New_DisabledBorderColor));
}
// Resets to kDefaultBorderColor, the same default the enabled border colour uses.
void XShpLabel::resetDisabledBorderColor() { setDisabledBorderColor(kDefaultBorderColor); }

QColor XShpLabel::shownDisabledFillColor() const { return shownColor(DisabledFillColor(), palette()); }
void XShpLabel::setDisabledFillColor(const QColor& New_DisabledFillColor)
{
    setDisabledFillColor(fixedColor(New_DisabledFillColor));
}
void XShpLabel::resetDisabledFillColor() { setDisabledFillColor(kDefaultDisabledFillColor); }

QColor XShpLabel::shownDisabledForeColor() const { return shownColor(DisabledForeColor(), palette()); }
void XShpLabel::setDisabledForeColor(const QColor& New_DisabledForeColor)
{
    setDisabledForeColor(fixedColor(New_DisabledForeColor));
}
void XShpLabel::resetDisabledForeColor() { setDisabledForeColor(kDefaultDisabledForeColor); }

bool XShpLabel::trySetBorderWidth(int New_BorderWidth)
{
    // The Qt int is narrowed by checkedInteger inside writeOrWarn, whose success flag is returned
    // to the caller.
    return writeOrWarn(*this, "BorderWidth", [&] { setBorderWidth(checkedInteger(New_BorderWidth)); });
}

bool XShpLabel::trySetDisabledBorderWidth(int New_DisabledBorderWidth)
{
    return writeOrWarn(*this, "DisabledBorderWidth",
                       [&] { setDisabledBorderWidth(checkedInteger(New_DisabledBorderWidth)); });
}

void XShpLabel::writeForeColor(const QColor& New_ForeColor)
{
    // These write* forms discard writeOrWarn's result; any failure surfaces only as its warning.
    writeOrWarn(*this, "ForeColor", [&] { setForeColor(New_ForeColor); });
}
void XShpLabel::writeBorderColor(const QColor& New_BorderColor)
{
    writeOrWarn(*this, "BorderColor", [&] { setBorderColor(New_BorderColor); });
}
void XShpLabel::writeFillColor(const QColor& New_FillColor)
{
    writeOrWarn(*this, "FillColor", [&] { setFillColor(New_FillColor); });
}
void XShpLabel::writeDisabledBorderColor(const QColor& New_DisabledBorderColor)
{
    writeOrWarn(*this, "DisabledBorderColor", [&] { setDisabledBorderColor(New_DisabledBorderColor); });
}
void XShpLabel::writeDisabledFillColor(const QColor& New_DisabledFillColor)
{
    writeOrWarn(*this, "DisabledFillColor", [&] { setDisabledFillColor(New_DisabledFillColor); });
}
void XShpLabel::writeDisabledForeColor(const QColor& New_DisabledForeColor)
{
    writeOrWarn(*this, "DisabledForeColor", [&] { setDisabledForeColor(New_DisabledForeColor); });
}
void XShpLabel::writeBorderStyle(ShapeBorderStyle New_BorderStyle)
{
    writeOrWarn(*this, "BorderStyle", [&] { setBorderStyle(New_BorderStyle); });
}
void XShpLabel::writeFillStyle(ShapeFillStyle New_FillStyle)
{
    writeOrWarn(*this, "FillStyle", [&] { setFillStyle(New_FillStyle); });
}
void XShpLabel::writeDisabledBorderStyle(ShapeBorderStyle New_DisabledBorderStyle)
{
    writeOrWarn(*this, "DisabledBorderStyle", [&] { setDisabledBorderStyle(New_DisabledBorderStyle); });
}
void XShpLabel::writeDisabledFillStyle(ShapeFillStyle New_DisabledFillStyle)
{
    writeOrWarn(*this, "DisabledFillStyle", [&] { setDisabledFillStyle(New_DisabledFillStyle); });
}

// The stored number is cast to the enumeration without checking that it names one of its values.
XShpLabel::ShapeBorderStyle XShpLabel::borderStyleChoice() const { return ShapeBorderStyle(BorderStyle()); }
XShpLabel::ShapeFillStyle XShpLabel::fillStyleChoice() const { return ShapeFillStyle(FillStyle()); }
XShpLabel::ShapeBorderStyle XShpLabel::disabledBorderStyleChoice() const
{
    return ShapeBorderStyle(DisabledBorderStyle());
}
XShpLabel::ShapeFillStyle XShpLabel::disabledFillStyleChoice() const { return ShapeFillStyle(DisabledFillStyle()); }

// Returned in twips, the caption part's coordinate space, not in pixels.
QRectF XShpLabel::captionGeometry() const { return d->lblCaption.geometry(); }

QFont XShpLabel::captionFont() const { return d->lblCaption.font(); }

// ---- Persistence ----

// Each stored property's default goes in through the path of a read, in the
// order of the member table; Enabled and Caption keep what the widget and
// the caption part have.
void XShpLabel::initProperties()
{
    memberTable().initProperties(*this);
}

// The keys, their order and defaults are the member table's. The read starts
// from empty values; the first value that cannot be converted stops it with
// its error.
void XShpLabel::readProperties(const automation::PropertyBag& bag)
{
    // Enabled and Caption are outside d->values, so they keep their current state through this
    // reset.
    d->values = {};
    memberTable().readProperties(*this, bag);
}

void XShpLabel::writeProperties(automation::PropertyBag& bag) { memberTable().writeProperties(*this, bag); }

automation::Variant XShpLabel::invokeMember(const automation::MemberInfo& member, std::vector<Variant>& params)
{
    // params is passed by reference, so the table receives the caller's own vector rather than a
    // copy.
    return memberTable().invoke(*this, member, params);
}

// ---- Layout and painting ----

// The disc fills the control; the caption is centred on it in twips, with
// fractions. A caption larger than the control overhangs equally on both
// sides and is clipped.
void XShpLabel::UpdateLayout()
{
    // Example: a control 4800 twips wide with a 1000-twip caption gives left = 1900. A 6000-twip
    // caption gives left = -600, overhanging 600 twips on each side.
    const double width = ui::pixelsToTwipsX(this->width());
    const double height = ui::pixelsToTwipsY(this->height());
    // Only the size follows the control; the top-left stays where the constructor pinned it.
    d->shpCircle.setGeometry(QRectF(d->shpCircle.geometry().topLeft(), QSizeF(width, height)));
    const QRectF caption = d->lblCaption.geometry();
    const float left = static_cast<float>((width - caption.width()) / 2.0);
    const float top = static_cast<float>((height - caption.height()) / 2.0);
    // The caption is moved, never resized, so its size stays the one its text last gave it.
    d->lblCaption.move(left, top);
}

void XShpLabel::applyLook()
{
    const Private::Values& v = d->values;
    // Enabled() reads the control's own flag, so the choice follows the property even when a
    // disabled parent makes isEnabled() false.
    const Look look = Enabled() ? Look{v.BorderColor, v.BorderStyle, v.BorderWidth, v.FillColor, v.FillStyle,
                                       v.Font, v.ForeColor}
                                : Look{v.DisabledBorderColor, v.DisabledBorderStyle, v.DisabledBorderWidth,
                                       v.DisabledFillColor, v.DisabledFillStyle, v.DisabledFont,
                                       v.DisabledForeColor};
    applyLookToParts(look, d->shpCircle, d->lblCaption, palette());
}

void XShpLabel::paintEvent(QPaintEvent* /*event*/)
{
    applyLook();
    QPainter painter(this);
    // WA_OpaquePaintEvent means Qt does not erase the background, so the whole rect is filled
    // every time before the parts are drawn.
    painter.fillRect(rect(), *ui::oleColorToQColor(ui::SystemColor::ButtonFace, palette()));
    // The circle is drawn first so the caption lands on top of it.
    d->shpCircle.draw(painter);
    d->lblCaption.draw(painter);
}

void XShpLabel::resizeEvent(QResizeEvent* /*event*/) { UpdateLayout(); }

void XShpLabel::showEvent(QShowEvent* /*event*/) { UpdateLayout(); }

// ---- Events ----

XShpLabel::Private::PointerTarget XShpLabel::Private::targetAt(const QPointF& position) const
{
    // The position is converted to twips because the caption's geometry is kept in twips.
    const QPointF twips(ui::pixelsToTwipsX(position.x()), ui::pixelsToTwipsY(position.y()));
    return lblCaption.contains(twips) ? Private::PointerTarget::Caption : Private::PointerTarget::Surface;
}

void XShpLabel::raiseMouseEvent(void (XShpLabel::*event)(std::int16_t&, std::int16_t&, float&, float&),
                                std::int16_t button, const QMouseEvent& mouse)
{
    // These are locals because the signals take non-const references; whatever a handler writes
    // into them is dropped after emit.
    std::int16_t shift = ui::shiftMask(mouse.modifiers());
    float x = static_cast<float>(ui::pixelsToTwipsX(mouse.position().x()));
    float y = static_cast<float>(ui::pixelsToTwipsY(mouse.position().y()));
    emit(this->*event)(button, shift, x, y);
}

// Pointer actions over the caption belong to the caption, which handles
// none; a press keeps its target until the last button is released, as a
// captured pointer does.
void XShpLabel::mousePressEvent(QMouseEvent* event)
{
    // isEnabled() is Qt's effective state, so a disabled parent also silences the events here.
    if (!isEnabled())
        return;
    // True only when this is the sole button down. Example: with left already held, a right press
    // gives buttons = Left|Right, which is not Right, so the left press's target is kept.
    if (event->buttons() == event->button()) {
        d->m_pressTarget = d->targetAt(event->position());
        d->m_clickPending = d->m_pressTarget == Private::PointerTarget::Surface;
    }
    if (d->m_pressTarget == Private::PointerTarget::Surface)
        raiseMouseEvent(&XShpLabel::MouseDown, ui::buttonMask(event->button()), *event);
}

// The second press of a double click raises DblClick instead of MouseDown;
// its release raises MouseUp but no second Click.
void XShpLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    // The target is chosen afresh, and clearing m_clickPending means the matching release raises
    // MouseUp but no Click.
    d->m_pressTarget = d->targetAt(event->position());
    d->m_clickPending = false;
    if (d->m_pressTarget == Private::PointerTarget::Surface)
        emit DblClick();
}

void XShpLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    // With no button held the target follows the pointer; while any button is held it stays with
    // the press, even when the pointer leaves the surface.
    const Private::PointerTarget target =
        event->buttons() == Qt::NoButton ? d->targetAt(event->position()) : d->m_pressTarget;
    if (target == Private::PointerTarget::Surface)
        raiseMouseEvent(&XShpLabel::MouseMove, ui::buttonMask(event->buttons()), *event);
}

void XShpLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    // MouseUp is raised for every released button, before the click decision.
    if (d->m_pressTarget == Private::PointerTarget::Surface)
        raiseMouseEvent(&XShpLabel::MouseUp, ui::buttonMask(event->button()), *event);
    // While other buttons are still down, the press target and pending click stay as they are.
    if (event->buttons() != Qt::NoButton)
        return;
    // A Click needs the release inside the control; pressing on the surface and releasing outside
    // it gives MouseUp but no Click.
    const bool click = d->m_clickPending && rect().contains(event->position().toPoint());
    d->m_clickPending = false;
    // Resetting to Surface means a later move with no button held is not suppressed by an old
    // caption press.
    d->m_pressTarget = Private::PointerTarget::Surface;
    if (click)
        emit Click();
}

void XShpLabel::keyPressEvent(QKeyEvent* event)
{
    if (!isEnabled())
        return;
    std::int16_t keyCode = keyCodeOf(event->key());
    std::int16_t shift = ui::shiftMask(event->modifiers());
    // KeyDown is raised for auto-repeated presses too, and for keys keyCodeOf maps to 0.
    emit KeyDown(keyCode, shift);
    const QString text = event->text();
    // Empty text, as from a modifier key, or text longer than one character, raises no KeyPress.
    if (text.size() != 1)
        return;
    // KeyPress is raised only when the character has a single-byte code.
    if (const auto code = sysapi::unicodeToAnsi(text.at(0).unicode())) {
        std::int16_t keyAscii = *code;
        emit KeyPress(keyAscii);
    }
}

void XShpLabel::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeated releases are skipped, so each physical release gives one KeyUp, while repeated
    // presses each give a KeyDown.
    if (!isEnabled() || event->isAutoRepeat())
        return;
    std::int16_t keyCode = keyCodeOf(event->key());
    std::int16_t shift = ui::shiftMask(event->modifiers());
    emit KeyUp(keyCode, shift);
}

} // namespace tarvo

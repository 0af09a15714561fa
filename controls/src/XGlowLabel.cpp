#include "tarvo/XGlowLabel.h"

#include "ColorProperty.h"
#include "QtPropertyWrite.h"
#include "XGlowLabelPrivate.h"
#include "tarvo/TypeLibrary.h"

#include "core/AutomationError.h"
#include "automation/MemberTable.h"
#include "automation/PropertyBag.h"
#include "services/Pause.h"
#include "ui/OleColor.h"
#include "ui/Twips.h"

#include <QPainter>

#include <limits>

namespace tarvo {
namespace {

using automation::Variant;
using namespace glowlabel;

// The designer's layout: the control 3840 x 2880 twips, its caption label
// 972 x 492 at the top-left corner until the first resize.
constexpr double kDesignerWidth = 3840;
constexpr double kDesignerHeight = 2880;
constexpr double kCaptionDesignWidth = 972;
constexpr double kCaptionDesignHeight = 492;

// The timer takes what the platform timer takes.
constexpr std::int32_t kLongestInterval = 65535;

// The glow's step per tick and the pause after it.
constexpr int kGlowStep = 10;
constexpr int kChannelTop = 255;
constexpr std::int32_t kGlowPauseMilliseconds = 50;


// The timer is periodic: a tick starts every interval, counted from the start
// of the previous one. The tick's pause never holds the thread (it is
// waited for asynchronously), so ticks keep their cadence and the user's
// input is never held back by the decoration.
void setTimerInterval(QTimer& timer, std::int32_t milliseconds)
{
    if (milliseconds < 0 || milliseconds > kLongestInterval)
        automation::raiseError(automation::ErrorNumber::InvalidPropertyValue);
    timer.setInterval(milliseconds);
    if (milliseconds == 0)
        timer.stop();
    else if (!timer.isActive())
        timer.start();
}

// Glow arithmetic is 16-bit; a channel never leaves 0..255 between ticks,
// so this never overflows, but a result out of range would be an overflow.
std::int16_t stepped(std::int16_t channel, int step)
{
    const int result = channel + step;
    if (result < std::numeric_limits<std::int16_t>::min() || result > std::numeric_limits<std::int16_t>::max())
        automation::raiseError(automation::ErrorNumber::Overflow);
    return static_cast<std::int16_t>(result);
}

} // namespace

XGlowLabel::XGlowLabel(QWidget* parent)
    : ui::UserControl(parent), d(new Private{new GlowCaptionLabel(ambientFont(), this), new QTimer(this), {}})
{
    GlowCaptionLabel* lblCaption = d->lblCaption;
    QTimer* Timer1 = d->Timer1;
    // The caption covers the control, which paints its own surface only
    // where a transparent caption lets it show. Neither takes the focus: the
    // control is a decoration.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);

    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setCaption(kDefaultCaption);
    lblCaption->setGeometry(ui::twipsRect(0, 0, kCaptionDesignWidth, kCaptionDesignHeight));
    connect(lblCaption, &GlowCaptionLabel::Click, this, &XGlowLabel::Click);
    connect(lblCaption, &GlowCaptionLabel::DblClick, this, &XGlowLabel::DblClick);
    connect(lblCaption, &GlowCaptionLabel::MouseDown, this, &XGlowLabel::MouseDown);
    connect(lblCaption, &GlowCaptionLabel::MouseMove, this, &XGlowLabel::MouseMove);
    connect(lblCaption, &GlowCaptionLabel::MouseUp, this, &XGlowLabel::MouseUp);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(kDefaultInterval);
    connect(Timer1, &QTimer::timeout, this, &XGlowLabel::onTimer1);

    resize(ui::twipsToPixelsX(kDesignerWidth), ui::twipsToPixelsY(kDesignerHeight));
}

XGlowLabel::~XGlowLabel() = default;

// ---- Properties ----

std::uint32_t XGlowLabel::BackColor() const { return d->lblCaption->BackColor(); }

void XGlowLabel::setBackColor(std::uint32_t New_BackColor)
{
    d->lblCaption->setBackColor(New_BackColor);
    notifyPropertyChanged(XGlowLabelDispId::BackColor);
}

std::uint32_t XGlowLabel::ForeColor() const { return d->lblCaption->ForeColor(); }

void XGlowLabel::setForeColor(std::uint32_t New_ForeColor)
{
    d->lblCaption->setForeColor(New_ForeColor);
    notifyPropertyChanged(XGlowLabelDispId::ForeColor);
}

bool XGlowLabel::Enabled() const { return d->lblCaption->Enabled(); }

void XGlowLabel::setEnabledProperty(bool New_Enabled)
{
    d->lblCaption->setEnabledState(New_Enabled);
    notifyPropertyChanged(XGlowLabelDispId::Enabled);
}

automation::FontRef XGlowLabel::Font() const { return d->lblCaption->Font(); }

void XGlowLabel::setFontRef(automation::FontRef New_Font)
{
    d->lblCaption->setFontRef(std::move(New_Font));
    notifyPropertyChanged(XGlowLabelDispId::Font);
}

std::int16_t XGlowLabel::BackStyle() const { return d->lblCaption->BackStyle(); }

void XGlowLabel::setBackStyle(std::int32_t New_BackStyle)
{
    d->lblCaption->setBackStyle(New_BackStyle);
    notifyPropertyChanged(XGlowLabelDispId::BackStyle);
}

std::int16_t XGlowLabel::BorderStyle() const { return d->lblCaption->BorderStyle(); }

void XGlowLabel::setBorderStyle(std::int32_t New_BorderStyle)
{
    d->lblCaption->setBorderStyle(New_BorderStyle);
    notifyPropertyChanged(XGlowLabelDispId::BorderStyle);
}

void XGlowLabel::Refresh() { d->lblCaption->Refresh(); }

std::int16_t XGlowLabel::Alignment() const { return d->lblCaption->Alignment(); }

void XGlowLabel::setAlignment(std::int32_t New_Alignment)
{
    d->lblCaption->setAlignment(New_Alignment);
    notifyPropertyChanged(XGlowLabelDispId::Alignment);
}

std::int16_t XGlowLabel::Appearance() const { return d->lblCaption->Appearance(); }

void XGlowLabel::setAppearance(std::int32_t New_Appearance)
{
    d->lblCaption->setAppearance(New_Appearance);
    notifyPropertyChanged(XGlowLabelDispId::Appearance);
}

QString XGlowLabel::Caption() const { return d->lblCaption->Caption(); }

void XGlowLabel::setCaption(const QString& New_Caption)
{
    d->lblCaption->setCaption(New_Caption);
    notifyPropertyChanged(XGlowLabelDispId::Caption);
}

std::int32_t XGlowLabel::Interval() const { return d->Timer1->interval(); }

void XGlowLabel::setInterval(std::int32_t New_Interval)
{
    setTimerInterval(*d->Timer1, New_Interval);
    notifyPropertyChanged(XGlowLabelDispId::Interval);
}

// ---- The Qt face of colours and settings ----

QColor XGlowLabel::shownBackColor() const { return shownColor(BackColor(), d->lblCaption->palette()); }
void XGlowLabel::setBackColor(const QColor& New_BackColor) { setBackColor(fixedColor(New_BackColor)); }
void XGlowLabel::resetBackColor() { setBackColor(kDefaultBackColor); }

QColor XGlowLabel::shownForeColor() const { return shownColor(ForeColor(), d->lblCaption->palette()); }
void XGlowLabel::setForeColor(const QColor& New_ForeColor) { setForeColor(fixedColor(New_ForeColor)); }
void XGlowLabel::resetForeColor() { setForeColor(kDefaultForeColor); }

bool XGlowLabel::trySetInterval(int New_Interval)
{
    return writeOrWarn(*this, "Interval", [&] { setInterval(New_Interval); });
}

void XGlowLabel::writeBackColor(const QColor& New_BackColor)
{
    writeOrWarn(*this, "BackColor", [&] { setBackColor(New_BackColor); });
}
void XGlowLabel::writeForeColor(const QColor& New_ForeColor)
{
    writeOrWarn(*this, "ForeColor", [&] { setForeColor(New_ForeColor); });
}
void XGlowLabel::writeBackStyle(LabelBackStyle New_BackStyle)
{
    writeOrWarn(*this, "BackStyle", [&] { setBackStyle(New_BackStyle); });
}
void XGlowLabel::writeBorderStyle(LabelBorderStyle New_BorderStyle)
{
    writeOrWarn(*this, "BorderStyle", [&] { setBorderStyle(New_BorderStyle); });
}
void XGlowLabel::writeAlignment(LabelAlignment New_Alignment)
{
    writeOrWarn(*this, "Alignment", [&] { setAlignment(New_Alignment); });
}
void XGlowLabel::writeAppearance(LabelAppearance New_Appearance)
{
    writeOrWarn(*this, "Appearance", [&] { setAppearance(New_Appearance); });
}

XGlowLabel::LabelBackStyle XGlowLabel::backStyleChoice() const { return LabelBackStyle(BackStyle()); }
XGlowLabel::LabelBorderStyle XGlowLabel::borderStyleChoice() const { return LabelBorderStyle(BorderStyle()); }
XGlowLabel::LabelAlignment XGlowLabel::alignmentChoice() const { return LabelAlignment(Alignment()); }
XGlowLabel::LabelAppearance XGlowLabel::appearanceChoice() const { return LabelAppearance(Appearance()); }

// ---- The glow ----

// Blue moves every tick; green only in a tick in which blue overshoots its
// bound, red only in one in which green does. The direction turns in the
// tick that saturates the last stage.
void XGlowLabel::Private::stepGlow()
{
    GlowState& glow = m_GlowState;
    if (glow.Falling == 0) {
        glow.Blue = stepped(glow.Blue, kGlowStep);
        if (glow.Blue > kChannelTop) {
            glow.Blue = kChannelTop;
            glow.Green = stepped(glow.Green, kGlowStep);
            if (glow.Green > kChannelTop) {
                glow.Green = kChannelTop;
                glow.Red = stepped(glow.Red, kGlowStep);
                if (glow.Red > kChannelTop)
                    glow.Red = kChannelTop;
            }
        }
        if (glow.Red == kChannelTop && glow.Green == kChannelTop && glow.Blue == kChannelTop)
            glow.Falling = -1;
    } else {
        glow.Blue = stepped(glow.Blue, -kGlowStep);
        if (glow.Blue < 0) {
            glow.Blue = 0;
            glow.Green = stepped(glow.Green, -kGlowStep);
            if (glow.Green < 0) {
                glow.Green = 0;
                glow.Red = stepped(glow.Red, -kGlowStep);
                if (glow.Red < 0)
                    glow.Red = 0;
            }
        }
        if (glow.Red == 0 && glow.Green == 0 && glow.Blue == 0)
            glow.Falling = 0;
    }
}

// The state is complete before the colour is shown and before the pause, so
// a tick that starts while this one pauses simply takes the next step. Red
// is never shown. Nothing of the tick follows its pause: the tick ends when
// the pause's time has passed, without holding the thread meanwhile.
void XGlowLabel::Timer1_Timer()
{
    d->stepGlow();
    d->lblCaption->setForeColor(ui::rgbColor(0, d->m_GlowState.Green, d->m_GlowState.Blue));
    std::int32_t milliseconds = kGlowPauseMilliseconds;
    services::PauseAsync(milliseconds, this, {});
}

void XGlowLabel::onTimer1()
{
    // A failed tick ends that tick only: the host goes on, and so does the glow.
    try {
        Timer1_Timer();
    } catch (const std::exception& error) {
        qWarning("XGlowLabel: a glow tick failed: %s", error.what());
    } catch (...) {
        qWarning("XGlowLabel: a glow tick failed");
    }
}

// ---- Persistence and late binding ----

// Each stored key goes straight into its part through the property's setter,
// in the order of the member table; the first value that cannot be converted
// or that a part refuses stops the read with its error, leaving the later
// parts as they were. Interval comes last, so the glow starts only when
// everything else is in place.
void XGlowLabel::readProperties(const automation::PropertyBag& bag) { memberTable().readProperties(*this, bag); }

void XGlowLabel::writeProperties(automation::PropertyBag& bag) { memberTable().writeProperties(*this, bag); }

automation::Variant XGlowLabel::invokeMember(const automation::MemberInfo& member, std::vector<Variant>& params)
{
    return memberTable().invoke(*this, member, params);
}

// ---- Layout and painting ----

// The caption keeps its place at (0, 0) and takes the control's whole size.
void XGlowLabel::UserControl_Resize() { d->lblCaption->resize(size()); }

void XGlowLabel::resizeEvent(QResizeEvent* /*event*/) { UserControl_Resize(); }

void XGlowLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), *ui::oleColorToQColor(ui::SystemColor::ButtonFace, palette()));
}

} // namespace tarvo

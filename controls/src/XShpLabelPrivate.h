#pragma once

#include "tarvo/XShpLabel.h"

#include "CaptionLabel.h"
#include "CircleShape.h"

#include <QPointF>
#include <QString>

#include <cstdint>

namespace tarvo {

// The values of a new instance, which are also the defaults of the stored keys.
namespace shplabel {
inline constexpr std::uint32_t kDefaultForeColor = 0x80000009;         // active title-bar text
inline constexpr std::uint32_t kDefaultFillColor = 0x80000002;         // active title bar
inline constexpr std::uint32_t kDefaultDisabledFillColor = 0x80000003; // inactive title bar
inline constexpr std::uint32_t kDefaultDisabledForeColor = 0x80000013; // inactive title-bar text
inline constexpr std::uint32_t kDefaultBorderColor = 0;                // black
inline constexpr std::int16_t kDefaultBorderStyle = 0;                 // no border
inline constexpr std::int16_t kDefaultBorderWidth = 1;
inline constexpr std::int16_t kDefaultFillStyle = 0; // solid
inline constexpr bool kDefaultEnabled = true;
inline const QString kDefaultCaption = QStringLiteral("Label1");
} // namespace shplabel

struct XShpLabel::Private {
    enum class PointerTarget { Surface, Caption };

    PointerTarget targetAt(const QPointF& position) const;
    // A stored instance starts from empty members, as one that was never
    // initialised, so that a read that stops at a bad key leaves every later
    // member empty rather than at a new instance's value.
    void clearMembers();

    // The control's parts: the disc with its border, and the caption.
    CircleShape shpCircle;
    CaptionLabel lblCaption;

    std::uint32_t m_ForeColor = shplabel::kDefaultForeColor;
    automation::FontRef m_Font;
    std::int16_t m_BorderStyle = shplabel::kDefaultBorderStyle;
    std::uint32_t m_BorderColor = shplabel::kDefaultBorderColor;
    std::int16_t m_BorderWidth = shplabel::kDefaultBorderWidth;
    std::uint32_t m_FillColor = shplabel::kDefaultFillColor;
    std::int16_t m_FillStyle = shplabel::kDefaultFillStyle;
    std::uint32_t m_DisabledBorderColor = shplabel::kDefaultBorderColor;
    std::int16_t m_DisabledBorderStyle = shplabel::kDefaultBorderStyle;
    std::int16_t m_DisabledBorderWidth = shplabel::kDefaultBorderWidth;
    std::uint32_t m_DisabledFillColor = shplabel::kDefaultDisabledFillColor;
    std::int16_t m_DisabledFillStyle = shplabel::kDefaultFillStyle;
    automation::FontRef m_DisabledFont;
    std::uint32_t m_DisabledForeColor = shplabel::kDefaultDisabledForeColor;

    // Pointer capture: a press keeps its target until every button is up.
    PointerTarget m_pressTarget = PointerTarget::Surface;
    bool m_clickPending = false;
};

} // namespace tarvo

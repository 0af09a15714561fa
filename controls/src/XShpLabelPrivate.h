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

    // The stored properties' values, but for Enabled and Caption, which the
    // widget and the caption part hold. Each starts empty (0, or no font),
    // so that `values = {}` empties them all.
    struct Values {
        std::uint32_t ForeColor{};
        automation::FontRef Font{};
        std::int16_t BorderStyle{};
        std::uint32_t BorderColor{};
        std::int16_t BorderWidth{};
        std::uint32_t FillColor{};
        std::int16_t FillStyle{};
        std::uint32_t DisabledBorderColor{};
        std::int16_t DisabledBorderStyle{};
        std::int16_t DisabledBorderWidth{};
        std::uint32_t DisabledFillColor{};
        std::int16_t DisabledFillStyle{};
        automation::FontRef DisabledFont{};
        std::uint32_t DisabledForeColor{};
    };

    PointerTarget targetAt(const QPointF& position) const;

    // The control's parts: the disc with its border, and the caption.
    CircleShape shpCircle;
    CaptionLabel lblCaption;

    // A control that is only constructed has a new instance's values but
    // no fonts, which come from its host. A stored instance empties them
    // before its read, as one that was never initialised, so that a read
    // that stops at a bad key leaves every later value empty rather than at
    // a new instance's.
    Values values{
        .ForeColor = shplabel::kDefaultForeColor,
        .BorderStyle = shplabel::kDefaultBorderStyle,
        .BorderColor = shplabel::kDefaultBorderColor,
        .BorderWidth = shplabel::kDefaultBorderWidth,
        .FillColor = shplabel::kDefaultFillColor,
        .FillStyle = shplabel::kDefaultFillStyle,
        .DisabledBorderColor = shplabel::kDefaultBorderColor,
        .DisabledBorderStyle = shplabel::kDefaultBorderStyle,
        .DisabledBorderWidth = shplabel::kDefaultBorderWidth,
        .DisabledFillColor = shplabel::kDefaultDisabledFillColor,
        .DisabledFillStyle = shplabel::kDefaultFillStyle,
        .DisabledForeColor = shplabel::kDefaultDisabledForeColor,
    };

    // Pointer capture: a press keeps its target until every button is up.
    PointerTarget m_pressTarget = PointerTarget::Surface;
    bool m_clickPending = false;
};

} // namespace tarvo

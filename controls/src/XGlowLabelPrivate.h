#pragma once

#include "tarvo/XGlowLabel.h"

#include "GlowCaptionLabel.h"

#include <QString>
#include <QTimer>

#include <cstdint>

namespace tarvo {

// The defaults of the stored keys, which are also a new instance's values.
namespace glowlabel {
inline constexpr std::uint32_t kDefaultBackColor = 0x8000000F; // button face
inline constexpr std::uint32_t kDefaultForeColor = 0x80000012; // button text
inline constexpr bool kDefaultEnabled = true;
inline constexpr std::int16_t kDefaultBackStyle = 1;
inline constexpr std::int16_t kDefaultBorderStyle = 0;
inline constexpr std::int16_t kDefaultAlignment = 0;
inline constexpr std::int16_t kDefaultAppearance = 1;
inline const QString kDefaultCaption = QStringLiteral("Label1");
// Stored as a Long, with an Integer default.
inline constexpr std::int16_t kDefaultInterval = 0;
} // namespace glowlabel

struct XGlowLabel::Private {
    // The glow's position in its cycle. Every channel stays within 0..255
    // between ticks; Falling is 0 (rising) or -1.
    struct GlowState {
        std::int16_t Red = 0;
        std::int16_t Green = 0;
        std::int16_t Blue = 0;
        std::int16_t Falling = 0;
    };

    void stepGlow();

    GlowCaptionLabel* lblCaption; // owned as a child widget
    QTimer* Timer1;               // owned as a child object
    GlowState m_GlowState;
};

} // namespace tarvo

#pragma once

#include "tarvo/tarvo_export.h"

#include "automation/StdFont.h"
#include "ui/UserControl.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>

namespace automation {
template <typename Class>
class MemberTable;
}

namespace tarvo {

// A short caption centred on a filled circle, with one look (border, fill,
// caption colour and face) for the enabled state and another for the
// disabled state. A host switches between them by writing Enabled.
//
// Every property is reachable three ways with the same behaviour: the C++
// accessors below, late binding through the _XShpLabel type-info table
// (Dispatch), and QObject properties of the same names (fonts excepted;
// colours as QColor, styles as the enumerations below).
// Failures are automation::AutomationError with their number; Qt's property
// system has no error path, so a QObject property write that fails is a
// warning instead and changes nothing.
//
// Sizes and positions are twips (1/1440 inch). Colours are OLE colours.
//
// The class is exported: the Designer plugin and the program build on it.
// Its data is private (a d-pointer) rather than inline, so that the library
// can change the control's insides and stay binary compatible under one
// soname; not exporting the class would take it from both users.
class TARVO_EXPORT XShpLabel : public ui::UserControl {
    Q_OBJECT
    // The Qt properties are what Designer edits: colours as QColor, styles
    // as choices. Enabled is Qt's own enabled state, which Designer shows
    // already, so it is late binding's and the stored data's only.
    // A value the control refuses through them (a form file's style beyond
    // 16 bits, an invalid QColor) is reported as a warning and the property
    // keeps its value, as the widths do.
    Q_PROPERTY(QColor ForeColor READ shownForeColor WRITE writeForeColor RESET resetForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty DESIGNABLE false)
    Q_PROPERTY(ShapeBorderStyle BorderStyle READ borderStyleChoice WRITE writeBorderStyle)
    Q_PROPERTY(QColor BorderColor READ shownBorderColor WRITE writeBorderColor RESET resetBorderColor)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE trySetBorderWidth)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor FillColor READ shownFillColor WRITE writeFillColor RESET resetFillColor)
    Q_PROPERTY(ShapeFillStyle FillStyle READ fillStyleChoice WRITE writeFillStyle)
    Q_PROPERTY(QColor DisabledBorderColor READ shownDisabledBorderColor WRITE writeDisabledBorderColor
                   RESET resetDisabledBorderColor)
    Q_PROPERTY(ShapeBorderStyle DisabledBorderStyle READ disabledBorderStyleChoice WRITE writeDisabledBorderStyle)
    Q_PROPERTY(int DisabledBorderWidth READ DisabledBorderWidth WRITE trySetDisabledBorderWidth)
    Q_PROPERTY(QColor DisabledFillColor READ shownDisabledFillColor WRITE writeDisabledFillColor
                   RESET resetDisabledFillColor)
    Q_PROPERTY(ShapeFillStyle DisabledFillStyle READ disabledFillStyleChoice WRITE writeDisabledFillStyle)
    Q_PROPERTY(QColor DisabledForeColor READ shownDisabledForeColor WRITE writeDisabledForeColor
                   RESET resetDisabledForeColor)

public:
    // The border styles (BorderStyle, DisabledBorderStyle) and fill styles
    // (FillStyle, DisabledFillStyle) by name. The properties take any 16-bit
    // value; one without a name here is kept and drawn as the last good look.
    enum ShapeBorderStyle : std::int32_t {
        BorderTransparent = 0,
        BorderSolid = 1,
        BorderDash = 2,
        BorderDot = 3,
        BorderDashDot = 4,
        BorderDashDotDot = 5,
        BorderInsideSolid = 6,
    };
    Q_ENUM(ShapeBorderStyle)
    enum ShapeFillStyle : std::int32_t {
        FillSolid = 0,
        FillTransparent = 1,
        FillHorizontalLine = 2,
        FillVerticalLine = 3,
        FillUpwardDiagonal = 4,
        FillDownwardDiagonal = 5,
        FillCross = 6,
        FillDiagonalCross = 7,
    };
    Q_ENUM(ShapeFillStyle)

    explicit XShpLabel(QWidget* parent = nullptr);
    ~XShpLabel() override;

    // The default interface _XShpLabel and the event interface __XShpLabel.
    static const automation::TypeInfo& classTypeInfo();
    static const automation::TypeInfo& eventTypeInfo();
    const automation::TypeInfo& typeInfo() const override;

    // Writes send propertyChanged with the property's name and do not
    // repaint, except Enabled, which repaints at once. Style writes accept
    // any value from -32768 to 32767 and fail with 6 outside it.
    std::uint32_t ForeColor() const;
    void setForeColor(std::uint32_t New_ForeColor);
    bool Enabled() const;
    void setEnabledProperty(bool New_Enabled);
    // Fonts are shared references: the look follows later changes of the
    // object's face name.
    automation::FontRef Font() const;
    void setFontRef(automation::FontRef New_Font);
    std::int32_t BorderStyle() const;
    void setBorderStyle(std::int32_t New_BorderStyle);
    void Refresh();
    std::uint32_t BorderColor() const;
    void setBorderColor(std::uint32_t New_BorderColor);
    std::int16_t BorderWidth() const;
    void setBorderWidth(std::int16_t New_BorderWidth);
    QString Caption() const;
    void setCaption(const QString& New_Caption);
    std::uint32_t FillColor() const;
    void setFillColor(std::uint32_t New_FillColor);
    std::int32_t FillStyle() const;
    void setFillStyle(std::int32_t New_FillStyle);
    std::uint32_t DisabledBorderColor() const;
    void setDisabledBorderColor(std::uint32_t New_DisabledBorderColor);
    std::int32_t DisabledBorderStyle() const;
    void setDisabledBorderStyle(std::int32_t New_DisabledBorderStyle);
    std::int16_t DisabledBorderWidth() const;
    void setDisabledBorderWidth(std::int16_t New_DisabledBorderWidth);
    std::uint32_t DisabledFillColor() const;
    void setDisabledFillColor(std::uint32_t New_DisabledFillColor);
    std::int32_t DisabledFillStyle() const;
    void setDisabledFillStyle(std::int32_t New_DisabledFillStyle);
    automation::FontRef DisabledFont() const;
    void setDisabledFontRef(automation::FontRef New_DisabledFont);
    std::uint32_t DisabledForeColor() const;
    void setDisabledForeColor(std::uint32_t New_DisabledForeColor);

    // The Qt face of the colours: the colour each is drawn in now (a system
    // colour resolved with the control's palette; invalid for a value that
    // is no colour). A QColor written is stored as a fixed colour; an
    // invalid one fails with 380. Reset gives back a new instance's colour.
    QColor shownForeColor() const;
    void setForeColor(const QColor& New_ForeColor);
    void resetForeColor();
    QColor shownBorderColor() const;
    void setBorderColor(const QColor& New_BorderColor);
    void resetBorderColor();
    QColor shownFillColor() const;
    void setFillColor(const QColor& New_FillColor);
    void resetFillColor();
    QColor shownDisabledBorderColor() const;
    void setDisabledBorderColor(const QColor& New_DisabledBorderColor);
    void resetDisabledBorderColor();
    QColor shownDisabledFillColor() const;
    void setDisabledFillColor(const QColor& New_DisabledFillColor);
    void resetDisabledFillColor();
    QColor shownDisabledForeColor() const;
    void setDisabledForeColor(const QColor& New_DisabledForeColor);
    void resetDisabledForeColor();
    // The widths as Qt's int, which Designer edits: a value beyond 16 bits
    // is refused with a warning instead of an error, since Qt's property
    // system has none, and the width stays as it was. Returns whether the
    // value was taken.
    bool trySetBorderWidth(int New_BorderWidth);
    bool trySetDisabledBorderWidth(int New_DisabledBorderWidth);
    // The styles as choices.
    ShapeBorderStyle borderStyleChoice() const;
    ShapeFillStyle fillStyleChoice() const;
    ShapeBorderStyle disabledBorderStyleChoice() const;
    ShapeFillStyle disabledFillStyleChoice() const;

    // Where the caption sits (left, top, width, height in twips, relative to
    // the control) and the font it is drawn in.
    QRectF captionGeometry() const;
    QFont captionFont() const;

signals:
    // Raised from the control's own surface (not over the caption). Arguments
    // are passed by reference; a handler may change them, the control ignores
    // the change. Button: left 1, right 2, middle 4. Shift: Shift 1, Ctrl 2,
    // Alt 4. X and Y: twips from the control's top-left corner.
    void Click();
    void DblClick();
    void KeyDown(std::int16_t& KeyCode, std::int16_t& Shift);
    void KeyPress(std::int16_t& KeyAscii);
    void KeyUp(std::int16_t& KeyCode, std::int16_t& Shift);
    void MouseDown(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void MouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void MouseUp(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);

protected:
    void initProperties() override;
    void readProperties(const automation::PropertyBag& bag) override;
    void writeProperties(automation::PropertyBag& bag) override;
    automation::Variant invokeMember(const automation::MemberInfo& member,
                                     std::vector<automation::Variant>& params) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct Private;
    static const automation::MemberTable<XShpLabel>& memberTable();

    void UpdateLayout();
    void applyLook();

    // The Qt property writes of the colours and styles (see above).
    void writeForeColor(const QColor& New_ForeColor);
    void writeBorderColor(const QColor& New_BorderColor);
    void writeFillColor(const QColor& New_FillColor);
    void writeDisabledBorderColor(const QColor& New_DisabledBorderColor);
    void writeDisabledFillColor(const QColor& New_DisabledFillColor);
    void writeDisabledForeColor(const QColor& New_DisabledForeColor);
    void writeBorderStyle(ShapeBorderStyle New_BorderStyle);
    void writeFillStyle(ShapeFillStyle New_FillStyle);
    void writeDisabledBorderStyle(ShapeBorderStyle New_DisabledBorderStyle);
    void writeDisabledFillStyle(ShapeFillStyle New_DisabledFillStyle);
    void raiseMouseEvent(void (XShpLabel::*event)(std::int16_t&, std::int16_t&, float&, float&),
                         std::int16_t button, const QMouseEvent& mouse);

    // Every value lives behind this pointer, so that the exported class
    // keeps its size and layout while the control's insides change.
    std::unique_ptr<Private> d;
};

} // namespace tarvo

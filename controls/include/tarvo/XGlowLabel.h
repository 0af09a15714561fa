#pragma once

#include "tarvo/tarvo_export.h"

#include "automation/StdFont.h"
#include "ui/UserControl.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

namespace automation {
template <typename Class>
class MemberTable;
}

namespace tarvo {

// A caption whose text colour pulses: every tick of the inner timer moves
// the colour one step from black through blue to cyan, holds it, runs back
// through green to black, holds it, and starts again (152 ticks a cycle).
//
// The control is a shell around two inner parts, which hold every value:
//   lblCaption  the caption label (object name "lblCaption"), covering the
//               whole control; it draws the text and takes all mouse input
//   Timer1      a precise timer (object name "Timer1"); its interval is
//               Interval, 0 meaning no ticks
// Each property reads and writes its part; a write then sends
// propertyChanged with the property's name. A value the part refuses fails
// with its error (380 for a value out of range, also for a font that is
// Nothing), keeps the old value and sends nothing.
//
// A new instance takes the label's own initial settings: back colour
// 0x8000000F, fore colour 0x80000012, enabled, BackStyle 1, BorderStyle 0,
// Alignment 0, Appearance 1, caption "Label1", Interval 0, and as its font
// the ambient font object of its container at construction (a font object
// made from the parent's or the application's font without one). Those are
// the stored keys' defaults, so an unchanged instance stores nothing.
//
// The properties are reachable through the C++ accessors below, late binding
// through the _XGlowLabel type-info table (Dispatch), and QObject properties
// of the same names (Font excepted; colours as QColor, the styles as the
// enumerations below).
//
// The class is exported for the Designer plugin and the program; its data is
// private (a d-pointer) so that the library stays binary compatible under one
// soname while the control's insides change.
class TARVO_EXPORT XGlowLabel : public ui::UserControl {
    Q_OBJECT
    // The Qt properties are what Designer edits: colours as QColor, the
    // styles as choices. Enabled (the caption's state) is late binding's and
    // the stored data's only: Designer shows Qt's enabled beside it.
    // A value a control refuses through them (a form file's number that is
    // no choice, an invalid QColor) is reported as a warning and the
    // property keeps its value, as Interval does.
    Q_PROPERTY(QColor BackColor READ shownBackColor WRITE writeBackColor RESET resetBackColor)
    Q_PROPERTY(QColor ForeColor READ shownForeColor WRITE writeForeColor RESET resetForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty DESIGNABLE false)
    Q_PROPERTY(LabelBackStyle BackStyle READ backStyleChoice WRITE writeBackStyle)
    Q_PROPERTY(LabelBorderStyle BorderStyle READ borderStyleChoice WRITE writeBorderStyle)
    Q_PROPERTY(LabelAlignment Alignment READ alignmentChoice WRITE writeAlignment)
    Q_PROPERTY(LabelAppearance Appearance READ appearanceChoice WRITE writeAppearance)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Interval READ Interval WRITE trySetInterval)

public:
    // The caption's settings by name; any other value fails with 380.
    enum LabelBackStyle : std::int32_t { BackTransparent = 0, BackOpaque = 1 };
    Q_ENUM(LabelBackStyle)
    enum LabelBorderStyle : std::int32_t { BorderNone = 0, BorderFixedSingle = 1 };
    Q_ENUM(LabelBorderStyle)
    enum LabelAlignment : std::int32_t { LeftJustify = 0, RightJustify = 1, Center = 2 };
    Q_ENUM(LabelAlignment)
    enum LabelAppearance : std::int32_t { Flat = 0, ThreeD = 1 };
    Q_ENUM(LabelAppearance)

    explicit XGlowLabel(QWidget* parent = nullptr);
    ~XGlowLabel() override;

    // The default interface _XGlowLabel and the event interface __XGlowLabel.
    static const automation::TypeInfo& classTypeInfo();
    static const automation::TypeInfo& eventTypeInfo();
    const automation::TypeInfo& typeInfo() const override;

    // Colours are OLE colours; the label takes fixed colours and the known
    // system colours.
    std::uint32_t BackColor() const;
    void setBackColor(std::uint32_t New_BackColor);
    // Between writes, the colour of the last glow tick.
    std::uint32_t ForeColor() const;
    void setForeColor(std::uint32_t New_ForeColor);
    // The caption label's own state; the glow goes on while it is disabled.
    bool Enabled() const;
    void setEnabledProperty(bool New_Enabled);
    // The caption label's font object itself: changes made to it show in
    // the caption.
    automation::FontRef Font() const;
    void setFontRef(automation::FontRef New_Font);
    std::int16_t BackStyle() const; // 0 transparent, 1 opaque
    void setBackStyle(std::int32_t New_BackStyle);
    std::int16_t BorderStyle() const; // 0 none, 1 single line
    void setBorderStyle(std::int32_t New_BorderStyle);
    // Paints the caption label at once; changes nothing.
    void Refresh();
    std::int16_t Alignment() const; // 0 left, 1 right, 2 centred
    void setAlignment(std::int32_t New_Alignment);
    std::int16_t Appearance() const; // 0 flat, 1 three-dimensional
    void setAppearance(std::int32_t New_Appearance);
    QString Caption() const;
    void setCaption(const QString& New_Caption);
    // Milliseconds between glow ticks, 0 to 65535; 0 stops the glow where it
    // is, and a later interval continues the same cycle.
    std::int32_t Interval() const;
    void setInterval(std::int32_t New_Interval);

    // The Qt face of the colours: the colour each shows in, and a QColor
    // written kept as a fixed colour (an invalid one fails with 380). Reset
    // gives back a new instance's colour.
    QColor shownBackColor() const;
    void setBackColor(const QColor& New_BackColor);
    void resetBackColor();
    QColor shownForeColor() const;
    void setForeColor(const QColor& New_ForeColor);
    void resetForeColor();
    // Interval as Designer edits it: a value the timer refuses is reported
    // as a warning instead of an error, since Qt's property system has none,
    // and the interval stays as it was. Returns whether it was taken.
    bool trySetInterval(int New_Interval);
    // The settings as choices.
    LabelBackStyle backStyleChoice() const;
    LabelBorderStyle borderStyleChoice() const;
    LabelAlignment alignmentChoice() const;
    LabelAppearance appearanceChoice() const;

    // One glow tick, as Timer1 runs it: one step of the colour, then the new
    // colour given to the caption (no propertyChanged). It ends by asking
    // services::PauseAsync for a 50 ms pause with nothing to run after it,
    // which returns at once: the tick never holds the thread, and the next
    // one comes with the timer's period. Errors pass to the caller.
    void Timer1_Timer();

signals:
    // Raised from the caption label, with its arguments by reference. Button:
    // left 1, right 2, middle 4. Shift: Shift 1, Ctrl 2, Alt 4. X and Y:
    // twips from the control's top-left corner.
    void Click();
    void DblClick();
    void MouseDown(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void MouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void MouseUp(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);

protected:
    void readProperties(const automation::PropertyBag& bag) override;
    void writeProperties(automation::PropertyBag& bag) override;
    automation::Variant invokeMember(const automation::MemberInfo& member,
                                     std::vector<automation::Variant>& params) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    static const automation::MemberTable<XGlowLabel>& memberTable();

    void UserControl_Resize();
    void onTimer1();

    // The Qt property writes of the colours and choices (see above).
    void writeBackColor(const QColor& New_BackColor);
    void writeForeColor(const QColor& New_ForeColor);
    void writeBackStyle(LabelBackStyle New_BackStyle);
    void writeBorderStyle(LabelBorderStyle New_BorderStyle);
    void writeAlignment(LabelAlignment New_Alignment);
    void writeAppearance(LabelAppearance New_Appearance);

    // Every value lives in the inner parts behind this pointer, so that the
    // exported class keeps its size and layout while its insides change.
    std::unique_ptr<Private> d;
};

} // namespace tarvo

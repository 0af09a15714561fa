// Tarvo's controls inside Qt Designer's own form editor (libQt6DesignerComponents):
// the plugin found on Designer's plugin path, a form opened, its controls
// edited through Designer's property sheet and form-window cursor (the way
// the property editor edits them), and the form saved and reopened.
#include "tarvo/XGlowLabel.h"
#include "tarvo/XShpLabel.h"

#include "ControlTestSupport.h"

#include <QtDesigner/QDesignerActionEditorInterface>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerObjectInspectorInterface>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <QtDesigner/QExtensionManager>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>


using tarvo::testing::PaintCounter;

namespace {

// Designer's own value type for a property it edits as a list of choices.
constexpr char kDesignerChoiceType[] = "qdesigner_internal::PropertySheetEnumValue";

// A two-control form with only geometry set, so every other property starts at a new instance's
// value; the class names must match the namespaced names the plugin registers, which SetUp checks.
const QString kForm = QStringLiteral(R"(<ui version="4.0"><class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>120</height></rect></property>
  <widget class="tarvo::XShpLabel" name="slbLabel">
   <property name="geometry"><rect><x>10</x><y>10</y><width>80</width><height>80</height></rect></property>
  </widget>
  <widget class="tarvo::XGlowLabel" name="glbLabel">
   <property name="geometry"><rect><x>100</x><y>10</y><width>120</width><height>40</height></rect></property>
  </widget>
 </widget>
</ui>)");

// Designer's core, once for the process, as Designer's workbench sets it up:
// the plugins are those on the library paths' "designer" folders.
QDesignerFormEditorInterface* designer()
{
    // A function-local static: built on the first call, shared by all tests in the process and
    // never deleted, so state left in the core carries over between tests.
    static QDesignerFormEditorInterface* core = [] {
        // The library path added is the plugin folder's parent, since Designer looks in a designer
        // subfolder of each library path: a plugin at /p/designer/lib.so adds /p.
        const QDir pluginFolder = QFileInfo(QStringLiteral(TARVO_DESIGNER_PLUGIN)).absoluteDir();
        EXPECT_EQ(pluginFolder.dirName(), QStringLiteral("designer"));
        QCoreApplication::addLibraryPath(QFileInfo(pluginFolder.absolutePath()).absolutePath());
        // Created with no parent; resources and plugins are set up on this core before any form
        // opens, so the widget database knows both controls by the time SetUp runs.
        QDesignerFormEditorInterface* created = QDesignerComponents::createFormEditor(nullptr);
        QDesignerComponents::initializeResources();
        QDesignerComponents::initializePlugins(created);
        // The tool windows that a form's activation updates.
        created->setWidgetBox(QDesignerComponents::createWidgetBox(created, nullptr));
        created->setPropertyEditor(QDesignerComponents::createPropertyEditor(created, nullptr));
        created->setObjectInspector(QDesignerComponents::createObjectInspector(created, nullptr));
        created->setActionEditor(QDesignerComponents::createActionEditor(created, nullptr));
        // Owned by the core through its parent and never referenced again here.
        new QDesignerIntegration(created, created);
        return created;
    }();
    return core;
}

class DesignerFormEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so a missing plugin fails every test at
        // this point rather than in a null dereference.
        ASSERT_GE(designer()->widgetDataBase()->indexOfClassName(QStringLiteral("tarvo::XShpLabel")), 0);
        ASSERT_GE(designer()->widgetDataBase()->indexOfClassName(QStringLiteral("tarvo::XGlowLabel")), 0);
        form = open(kForm);
        shaped = form->findChild<tarvo::XShpLabel*>(QStringLiteral("slbLabel"));
        glowing = form->findChild<tarvo::XGlowLabel*>(QStringLiteral("glbLabel"));
        ASSERT_TRUE(shaped && glowing);
    }

    QDesignerFormWindowInterface* open(const QString& contents)
    {
        // Designer keeps each form window inside a window of its own.
        QDesignerFormWindowInterface* window = designer()->formWindowManager()->createFormWindow(&frame);
        // setContents builds the controls from the XML, so each test finds new control objects.
        window->setContents(contents);
        window->resize(320, 140);
        window->show();
        return window;
    }

    static QDesignerPropertySheetExtension* sheetOf(QWidget* control)
    {
        // Returns null when no sheet extension exists for the widget; expectSheet asserts on that.
        return qt_extension<QDesignerPropertySheetExtension*>(designer()->extensionManager(), control);
    }

    // Declared first, so it is destroyed last; the raw pointers below are not owners, and the form
    // windows die with the frame.
    QWidget frame; // the form windows' window, which deletes them
    QDesignerFormWindowInterface* form = nullptr;
    tarvo::XShpLabel* shaped = nullptr;
    tarvo::XGlowLabel* glowing = nullptr;
};

struct SheetRow {
    const char* property;
    const char* shownAs; // the type of the value Designer's sheet edits; empty: hidden
};

// Checks each row by name: an empty shownAs requires the property to be hidden; otherwise it must
// be visible, with a value whose type name equals shownAs, such as QColor for a colour or
// Designer's choice type for a style.
void expectSheet(QDesignerPropertySheetExtension* sheet, const std::vector<SheetRow>& rows)
{
    ASSERT_NE(sheet, nullptr);
    for (const SheetRow& row : rows) {
        SCOPED_TRACE(row.property);
        const int index = sheet->indexOf(QString::fromLatin1(row.property));
        ASSERT_GE(index, 0);
        if (*row.shownAs == '\0') {
            EXPECT_FALSE(sheet->isVisible(index));
            continue;
        }
        EXPECT_TRUE(sheet->isVisible(index));
        EXPECT_STREQ(sheet->property(index).typeName(), row.shownAs);
    }
}

} // namespace

TEST_F(DesignerFormEditorTest, SheetEditsColoursAsColoursAndStylesAsChoicesAndHidesTheSecondEnabled)
{
    // Qt's own enabled keeps its bool editor, while the control's Enabled is hidden, so the sheet
    // shows one switch.
    expectSheet(sheetOf(shaped), {{"enabled", "bool"},
                                  {"Enabled", ""},
                                  {"ForeColor", "QColor"},
                                  {"BorderColor", "QColor"},
                                  {"FillColor", "QColor"},
                                  {"DisabledBorderColor", "QColor"},
                                  {"DisabledFillColor", "QColor"},
                                  {"DisabledForeColor", "QColor"},
                                  {"BorderStyle", kDesignerChoiceType},
                                  {"FillStyle", kDesignerChoiceType},
                                  {"DisabledBorderStyle", kDesignerChoiceType},
                                  {"DisabledFillStyle", kDesignerChoiceType},
                                  {"BorderWidth", "int"},
                                  {"DisabledBorderWidth", "int"}});
    expectSheet(sheetOf(glowing), {{"enabled", "bool"},
                                   {"Enabled", ""},
                                   {"BackColor", "QColor"},
                                   {"ForeColor", "QColor"},
                                   {"BackStyle", kDesignerChoiceType},
                                   {"BorderStyle", kDesignerChoiceType},
                                   {"Alignment", kDesignerChoiceType},
                                   {"Appearance", kDesignerChoiceType},
                                   {"Interval", "int"}});
}

TEST_F(DesignerFormEditorTest, EditedCaptionIsPaintedAtOnce)
{
    // The frame is shown, exposed and drained of pending events before counting, so paints from
    // the first showing are not counted as the edit's.
    frame.resize(320, 140);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QCoreApplication::processEvents();
    // Parts are included because the caption may be painted by a child widget rather than by the
    // control itself.
    PaintCounter counter(shaped, PaintCounter::Parts::Included);

    // The cursor takes the same path as the property editor's edits, so the test covers Designer's
    // route, not a direct setter call.
    form->cursor()->setWidgetProperty(shaped, QStringLiteral("Caption"), QStringLiteral("3"));

    EXPECT_EQ(shaped->Caption(), QStringLiteral("3"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
}

TEST_F(DesignerFormEditorTest, EditsAreSavedAsColoursAndChoicesAndReopenWithTheAutomationValues)
{
    QDesignerFormWindowCursorInterface* cursor = form->cursor();
    // Colours are stored as numbers with red in the lowest byte: QColor(255, 0, 0) becomes
    // 0x000000FF and QColor(0, 0, 255) becomes 0x00FF0000, as the checks below expect.
    cursor->setWidgetProperty(shaped, QStringLiteral("ForeColor"), QColor(255, 0, 0));
    // Styles are set as plain ints; BorderDash and Center both read back as 2.
    cursor->setWidgetProperty(shaped, QStringLiteral("BorderStyle"), int{tarvo::XShpLabel::BorderDash});
    cursor->setWidgetProperty(shaped, QStringLiteral("Caption"), QStringLiteral("3"));
    cursor->setWidgetProperty(glowing, QStringLiteral("Alignment"), int{tarvo::XGlowLabel::Center});
    cursor->setWidgetProperty(glowing, QStringLiteral("BackColor"), QColor(0, 0, 255));
    EXPECT_EQ(shaped->ForeColor(), 0x000000FFu);
    EXPECT_EQ(shaped->BorderStyle(), 2);
    EXPECT_EQ(glowing->Alignment(), 2);
    EXPECT_EQ(glowing->BackColor(), 0x00FF0000u);

    // The saved XML names colours by component and styles by their fully qualified enum names,
    // which is how the reopened form maps them back.
    const QString saved = form->contents();
    EXPECT_TRUE(saved.contains(QStringLiteral("<red>255</red>"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<enum>tarvo::XShpLabel::BorderDash</enum>"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<enum>tarvo::XGlowLabel::Center</enum>"))) << saved.toStdString();
    // Unedited properties, Enabled among them, are not written.
    EXPECT_FALSE(saved.contains(QStringLiteral("\"Enabled\""))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QStringLiteral("\"FillColor\""))) << saved.toStdString();

    // Opened as a second window in the same frame; the values must survive the round trip through
    // the XML.
    QDesignerFormWindowInterface* reopened = open(saved);
    const auto* shapedAgain = reopened->findChild<tarvo::XShpLabel*>(QStringLiteral("slbLabel"));
    const auto* glowingAgain = reopened->findChild<tarvo::XGlowLabel*>(QStringLiteral("glbLabel"));
    ASSERT_TRUE(shapedAgain && glowingAgain);
    EXPECT_EQ(shapedAgain->ForeColor(), 0x000000FFu);
    EXPECT_EQ(shapedAgain->BorderStyle(), 2);
    EXPECT_EQ(shapedAgain->Caption(), QStringLiteral("3"));
    EXPECT_EQ(shapedAgain->FillColor(), 0x80000002u); // still the system colour
    EXPECT_EQ(glowingAgain->Alignment(), 2);
    EXPECT_EQ(glowingAgain->BackColor(), 0x00FF0000u);
}

// Designer's number editors go beyond what the controls take; a refused value
// must leave Designer running with the value as it was.
TEST_F(DesignerFormEditorTest, ValueTheControlRefusesKeepsTheOldOneAndDesignerGoesOn)
{
    QDesignerFormWindowCursorInterface* cursor = form->cursor();
    // 70000 and 40000 are beyond what the controls take; each property stays at a new instance's
    // value, Interval 0 and BorderWidth 1.
    cursor->setWidgetProperty(glowing, QStringLiteral("Interval"), 70000);
    cursor->setWidgetProperty(shaped, QStringLiteral("BorderWidth"), 40000);
    EXPECT_EQ(glowing->Interval(), 0);
    EXPECT_EQ(shaped->BorderWidth(), 1);

    // In-range values afterwards show that the cursor and the controls still accept edits after a
    // refusal.
    cursor->setWidgetProperty(glowing, QStringLiteral("Interval"), 100);
    cursor->setWidgetProperty(shaped, QStringLiteral("BorderWidth"), 3);
    EXPECT_EQ(glowing->Interval(), 100);
    EXPECT_EQ(shaped->BorderWidth(), 3);
}

// Designer's reset of an edited colour gives back the system colour itself,
// which then is no longer saved.
TEST_F(DesignerFormEditorTest, ResetColourIsTheSystemColourAgainAndIsNotSaved)
{
    QDesignerFormWindowCursorInterface* cursor = form->cursor();
    cursor->setWidgetProperty(shaped, QStringLiteral("FillColor"), QColor(0, 128, 0));
    EXPECT_EQ(shaped->FillColor(), 0x00008000u);

    // The reset restores the new instance's value, 0x80000002, and a property at that value is
    // left out of the saved form.
    cursor->resetWidgetProperty(shaped, QStringLiteral("FillColor"));

    EXPECT_EQ(shaped->FillColor(), 0x80000002u);
    EXPECT_FALSE(form->contents().contains(QStringLiteral("\"FillColor\""))) << form->contents().toStdString();
}

// A form file whose style numbers the controls refuse (hand-edited, or from
// a newer version) opens in Designer, each such style keeping a new
// instance's value.
TEST_F(DesignerFormEditorTest, FormWithRefusedStylesOpensWithTheStylesKept)
{
    QString contents = kForm;
    // Each property is inserted right after its control's opening tag, so the form keeps its
    // structure and only that value changes.
    contents.replace(QStringLiteral("<widget class=\"tarvo::XShpLabel\" name=\"slbLabel\">"),
                     QStringLiteral("<widget class=\"tarvo::XShpLabel\" name=\"slbLabel\">\n"
                                    "   <property name=\"FillStyle\"><number>70000</number></property>"));
    contents.replace(QStringLiteral("<widget class=\"tarvo::XGlowLabel\" name=\"glbLabel\">"),
                     QStringLiteral("<widget class=\"tarvo::XGlowLabel\" name=\"glbLabel\">\n"
                                    "   <property name=\"Alignment\"><number>3</number></property>"));
    QDesignerFormWindowInterface* opened = nullptr;
    // The assignment sits inside the macro so that a throw while opening fails the test instead of
    // ending the run.
    ASSERT_NO_THROW(opened = open(contents));
    const auto* refusedShaped = opened->findChild<tarvo::XShpLabel*>(QStringLiteral("slbLabel"));
    const auto* refusedGlowing = opened->findChild<tarvo::XGlowLabel*>(QStringLiteral("glbLabel"));
    ASSERT_TRUE(refusedShaped && refusedGlowing);
    // Compared with the untouched form from SetUp rather than a fixed number, so the check holds
    // whatever a new instance's style is.
    EXPECT_EQ(refusedShaped->FillStyle(), shaped->FillStyle());
    EXPECT_EQ(refusedGlowing->Alignment(), glowing->Alignment());
}

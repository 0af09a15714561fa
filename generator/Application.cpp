/*
 * Implements Vexlo.Application: each late-bound call reaches invokeMember, which hands it to the
 * member table built from classRows, and the table calls the matching C++ member. Properties read
 * or write controls of the main window, obtained through m_form.window(), or, for MemoryName, a
 * field of the form. Methods forward to the form's operations. Seed packs a radio-button choice
 * and a text box into one number: -1 stands for the first option.
 */
#include "Application.h"

#include "AppInfo.h"
#include "frmMain.h"
#include "frmMainWindow.h"

#include "core/AutomationError.h"
#include "automation/Conversions.h"
#include "automation/MemberTable.h"
#include "services/Shell.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

using automation::DispId;
using automation::MemberInfo;
using automation::ParamInfo;
using automation::ParamType;
using automation::Variant;

namespace {

// Each value is given to exactly one row of classRows; properties and methods use separate ranges.
enum ApplicationDispId : DispId {
    DispVisible = 0x68030000,
    DispSymbolChars = 0x68030001,
    DispNonPrintableChars = 0x68030002,
    DispSeed = 0x68030003,
    DispPassLength = 0x68030004,
    DispMemoryName = 0x68030005,
    DispProcID = 0x68030006,
    DispAllowUI = 0x68030007,
    DispGenerate = 0x60030008,
    DispCopy = 0x60030009,
    DispSave = 0x6003000A,
    DispTerminate = 0x6003000B,
    DispShow = 0x6003000C,
};

using Table = automation::MemberTable<Application>;

// A property's write takes its value by reference and never changes it.
template <auto Get, auto Set>
Table::Row property(const char* name, DispId id, ParamType type)
{
    // Applied to every row built here, which covers each property except ProcID, the only
    // read-only one.
    return Table::property<Get, Set>(name, id, type).writeArgumentByRef();
}

// In the order of the interface's function table; a property's write
// stands before its read.
std::vector<Table::Row> classRows()
{
    using A = Application;
    // Builds the ParamInfo used for both of Save's String parameters.
    const auto optionalText = [](const char* name) {
        return ParamInfo{QString::fromLatin1(name), ParamType::String, true, true, QString()};
    };
    // Each property row lists its write before its read, which WriteThenRead at memberTable
    // states. AllowUI accepts any write and always reads true.
    return {
        property<&A::AllowUI, &A::setAllowUI>("AllowUI", DispAllowUI, ParamType::Boolean),
        Table::readOnlyProperty<&A::ProcID>("ProcID", DispProcID, ParamType::Long),
        property<&A::MemoryName, &A::setMemoryName>("MemoryName", DispMemoryName, ParamType::String),
        property<&A::PassLength, &A::setPassLength>("PassLength", DispPassLength, ParamType::Integer),
        // Reading the seed warns the user about a seed box that holds no number.
        property<&A::Seed, &A::setSeed>("Seed", DispSeed, ParamType::Integer).readMayAskUser(),
        property<&A::NonPrintableChars, &A::setNonPrintableChars>("NonPrintableChars", DispNonPrintableChars,
                                                                  ParamType::Boolean),
        property<&A::SymbolChars, &A::setSymbolChars>("SymbolChars", DispSymbolChars, ParamType::Boolean),
        property<&A::Visible, &A::setVisible>("Visible", DispVisible, ParamType::Boolean),
        Table::method<&A::Generate>("Generate", DispGenerate, ParamType::String),
        Table::method<&A::Copy>("Copy", DispCopy, ParamType::String),
        Table::method<&A::Save>("Save", DispSave, ParamType::Boolean,
                                {optionalText("FileName"), optionalText("Description")}),
        Table::method<&A::Terminate>("Terminate", DispTerminate, ParamType::Void),
        Table::method<&A::Show>("Show", DispShow, ParamType::Void),
    };
}

// A partially checked box counts as checked: any state but Unchecked gives true.
bool isChecked(const QCheckBox* box) { return box->checkState() != Qt::Unchecked; }

} // namespace

const QUuid Application::kTypeLibraryId{QStringLiteral("{46ED1248-A713-44F9-8483-6BC01ADEAEC9}")};
const QUuid Application::kClassId{QStringLiteral("{9C1F2290-6B94-4607-9FBE-A2FC840B9146}")};
const QUuid Application::kInterfaceId{QStringLiteral("{CCD775F7-D260-4DB9-A030-E6E6F9BD7670}")};

// Only a reference to the form is kept, so the form must outlive every Application built on it.
Application::Application(frmMain& form) : m_form(form) {}

const automation::MemberTable<Application>& Application::memberTable()
{
    // Built once on the first call and shared by every Application object.
    static const Table table("Application", "_Application", kInterfaceId, automation::PropertyOrder::WriteThenRead,
                             classRows());
    return table;
}

const automation::TypeInfo& Application::typeInfo() const { return memberTable().typeInfo(); }

std::int32_t Application::ProcID()
{
    // Asking for winId makes the window native if it is not already, so there is a handle whose
    // owning process can be looked up.
    return services::GetWindowProcessId(static_cast<std::uintptr_t>(m_form.window().winId()));
}

// MemoryName is a field of the window object, not of its loaded controls:
// it needs no loaded window.
QString Application::MemoryName() const { return m_form.MemoryName; }

void Application::setMemoryName(const QString& value) { m_form.MemoryName = value; }

// The box's text goes through Variant's integer conversion, so empty or non-numeric text follows
// that conversion's rules.
std::int16_t Application::PassLength() { return Variant(m_form.window().txtPassLen->text()).toInteger(); }

// Negative lengths are stored as their magnitude, for example -12 writes "12".
void Application::setPassLength(const std::int16_t& value)
{
    frmMainWindow& w = m_form.window();
    // -32768 has no positive 16-bit form.
    if (value == std::numeric_limits<std::int16_t>::min())
        automation::raiseError(automation::ErrorNumber::Overflow);
    // The value is widened to 32 bits before the text conversion; after the check above its
    // magnitude fits in 16 bits.
    w.txtPassLen->setText(automation::numberToText(static_cast<std::int32_t>(value < 0 ? -value : value)));
}

// Errors from loading the window or converting the seed text are caught here rather than passed to
// the caller.
std::int16_t Application::Seed()
{
    try {
        frmMainWindow& w = m_form.window();
        // The first option means no number is in use, so the box's text is not read and -1 stands
        // in.
        if (w.optSeed[0]->isChecked())
            return -1;
        return Variant(w.txtSeed->text()).toInteger();
    } catch (const automation::AutomationError& error) {
        // Lines are joined with carriage returns: source, then error code, then description.
        const QString text = QStringLiteral("Script error: Seed (") + error.source() + QStringLiteral(")\r")
                             + QStringLiteral("Error Code: ") + QString::number(error.number()) + u'\r'
                             + error.description();
        // The box gets the window as parent only while the form is shown; a hidden window would
        // hide its message box too.
        ui::messageBox(QString::fromLatin1(kAppTitle), text, ui::MessageIcon::Exclamation, ui::MessageButtons::OK,
                       m_form.isVisible() ? &m_form.window() : nullptr);
        // A seed that cannot be read is reported as 0 after the warning.
        return 0;
    }
}

// Inverse of Seed: writing -3 selects the first option and leaves the text box as it was, so Seed
// then reads -1; writing 42 selects the second option and sets "42".
void Application::setSeed(const std::int16_t& value)
{
    frmMainWindow& w = m_form.window();
    if (value < 0) {
        m_form.SelectSeedOption(0);
        return;
    }
    m_form.SelectSeedOption(1);
    w.txtSeed->setText(automation::numberToText(static_cast<std::int32_t>(value)));
}

// A read calls window(), so reading a check box on an unloaded form loads it first.
bool Application::NonPrintableChars() { return isChecked(m_form.window().chkNonPrintChars); }

void Application::setNonPrintableChars(const bool& value) { m_form.window().chkNonPrintChars->setChecked(value); }

bool Application::SymbolChars() { return isChecked(m_form.window().chkSymbolChars); }

void Application::setSymbolChars(const bool& value) { m_form.window().chkSymbolChars->setChecked(value); }

// Reading through window() loads an unloaded form hidden, so this then reports false.
bool Application::Visible() { return m_form.window().isVisible(); }

// True goes through the form's Show; false only hides the window and keeps it loaded, unlike
// Terminate.
void Application::setVisible(const bool& value)
{
    if (value)
        m_form.Show();
    else
        m_form.window().hide();
}

QString Application::Generate() { return m_form.Generate(); }

QString Application::Copy() { return m_form.Copy(); }

// The server's working folder means nothing to a client, so a file name that
// a client gives must say where the file goes.
bool Application::Save(QString& FileName, QString& Description)
{
    // An empty name passes through to the form. A relative one such as "out.txt" raises
    // BadFileNameOrNumber with the standard description followed by the name.
    if (!FileName.isEmpty() && QDir::isRelativePath(FileName)) {
        const int number = automation::ErrorNumber::BadFileNameOrNumber;
        automation::raiseError(number, QStringLiteral("%1: \"%2\" is not a full path")
                                           .arg(automation::standardDescription(number), FileName));
    }
    return m_form.Save(FileName, Description);
}

// Unloads the form.
void Application::Terminate() { m_form.Unload(); }

void Application::Show() { m_form.Show(); }

Variant Application::invokeMember(const MemberInfo& member, std::vector<Variant>& params)
{
    // Every late-bound member, property or method, is found and called through the table.
    return memberTable().invoke(*this, member, params);
}

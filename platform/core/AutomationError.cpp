/*
 * Builds the runtime's numbered errors. A fixed table maps numbers to their standard descriptions.
 * The constructor fills an empty source from the application name and an empty description from
 * that table, and composes the what() text once. raiseError throws the result, and
 * standardDescription is the lookup that both the constructor and outside callers use.
 */
#include "core/AutomationError.h"

#include <QCoreApplication>

#include <map>

namespace automation {
namespace {

const std::map<int, const char*>& descriptions()
{
    // A function-local static, so the table is built once on first use and shared by every later
    // lookup. A number not listed here gets the generic text in standardDescription.
    static const std::map<int, const char*> table = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {18, "User interrupt occurred"},
        {28, "Out of stack space"},
        {48, "Error in loading DLL"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {321, "Invalid file format"},
        {380, "Invalid property value"},
        {383, "'Item' property cannot be set"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {449, "Argument not optional"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {521, "Can't open Clipboard"},
    };
    return table;
}

QString defaultSource()
{
    const QString name = QCoreApplication::applicationName();
    // The fallback keeps the source non-empty when the application has set no name.
    return name.isEmpty() ? QStringLiteral("Vexlo") : name;
}

} // namespace

QString standardDescription(int number)
{
    // For example, 6 finds "Overflow", while 999 misses and yields the generic application-defined
    // text.
    const auto it = descriptions().find(number);
    return QString::fromLatin1(it != descriptions().end() ? it->second
                                                          : "Application-defined or object-defined error");
}

AutomationError::~AutomationError() = default;

// Members are initialized in declaration order, so m_what, declared last, reads the number and the
// description after both are settled. For example, number 13 with no description gives "Error 13:
// Type mismatch". Declaring m_what before m_description would make it read an empty description.
AutomationError::AutomationError(int number, QString source, QString description, QString helpFile,
                                 int helpContext)
    : m_number(number),
      m_source(source.isEmpty() ? defaultSource() : std::move(source)),
      m_description(description.isEmpty() ? standardDescription(number) : std::move(description)),
      m_helpFile(std::move(helpFile)),
      m_helpContext(helpContext),
      m_what(QStringLiteral("Error %1: %2").arg(m_number).arg(m_description).toStdString())
{
}

void raiseError(int number, const QString& description, const QString& source)
{
    // The constructor takes the source before the description, so the two arguments are swapped
    // here.
    throw AutomationError(number, source, description);
}

} // namespace automation

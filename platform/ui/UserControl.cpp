/*
 * Drives a user control's setup so that no propertyChanged is sent while the first values are set,
 * both for a new instance and for stored data. quietly raises a flag around a callback and puts
 * back its earlier value even when the callback throws. loadKeepingDefaults records the keys
 * readProperties asks for, and on failure reads again with only the stored keys asked before the
 * failing one.
 */
#include "ui/UserControl.h"

#include <QApplication>
#include <QScopeGuard>

#include <utility>

namespace ui {

AmbientHost::~AmbientHost() = default;

UserControl::UserControl(QWidget* parent) : QWidget(parent) {}

void UserControl::initNew()
{
    quietly([this] { initProperties(); });
}

void UserControl::load(const automation::PropertyBag& bag)
{
    quietly([&] { readProperties(bag); });
}

void UserControl::quietly(const std::function<void()>& setUp)
{
    const bool wasQuiet = std::exchange(m_quiet, true);
    // The guard restores the earlier value rather than false, so a nested quietly or an exception
    // from setUp leaves the flag as it found it.
    const auto restore = qScopeGuard([&] { m_quiet = wasQuiet; });
    setUp();
}

void UserControl::notifyPropertyChanged(const QString& name)
{
    if (!m_quiet)
        emit propertyChanged(name);
}

void UserControl::notifyPropertyChanged(automation::DispId id)
{
    // An id with no property-get entry in the type info sends nothing.
    if (const automation::MemberInfo* member = typeInfo().find(id, automation::MemberKind::PropertyGet))
        notifyPropertyChanged(member->name);
}

std::optional<automation::AutomationError> UserControl::loadKeepingDefaults(const automation::PropertyBag& bag)
{
    QStringList asked;
    // The bag appends each key it is asked for to this list; recording is switched off on both
    // paths.
    bag.recordReadsInto(&asked);
    try {
        quietly([&] { readProperties(bag); });
        bag.recordReadsInto(nullptr);
        return std::nullopt;
    } catch (const automation::AutomationError& error) {
        bag.recordReadsInto(nullptr);
        // The last key asked for is the one whose value could not be applied.
        automation::PropertyBag readable;
        // The last key asked is left out. If a, b, c were asked and c failed, only a and b are
        // copied, and only when stored; a key asked twice is copied once.
        for (qsizetype i = 0; i + 1 < asked.size(); ++i) {
            if (bag.contains(asked.at(i)) && !readable.contains(asked.at(i)))
                readable.writeProperty(asked.at(i), bag.readProperty(asked.at(i)));
        }
        try {
            // A second failure is swallowed, and the first error is still returned.
            quietly([&] { readProperties(readable); });
        } catch (const automation::AutomationError&) {
            // Even the defaults were refused: the control keeps what it has.
        }
        return error;
    }
}

void UserControl::save(automation::PropertyBag& bag) { writeProperties(bag); }

automation::FontRef UserControl::ambientFont() const
{
    for (const QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // The nearest ancestor that implements AmbientHost answers.
        if (const auto* host = dynamic_cast<const AmbientHost*>(ancestor))
            return host->ambientFont();
    }
    // Without a parent, the application font is used.
    return automation::StdFont::fromQFont(parentWidget() ? parentWidget()->font() : QApplication::font());
}

} // namespace ui

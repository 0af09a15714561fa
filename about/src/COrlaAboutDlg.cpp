/*
 * Puts the box's stored texts, options and picture into the thread's single frmAbout form and
 * shows it modally. Show writes all the labels before it checks the picture, so an error from a
 * missing or non-icon picture comes after the texts are in place. ownerWindowOf turns the Owner
 * object into a top-level widget, or null, for the modal parent. Calls by name go through
 * invokeMember to the table built in COrlaAboutDlgTypeInfo.cpp.
 */
#include "quorrel/COrlaAboutDlg.h"
#include "quorrel/TypeLibrary.h"

#include "frmAbout.h"
#include "frmAboutWindow.h"

#include "automation/MemberTable.h"
#include "core/AutomationError.h"
#include "services/Shell.h"
#include "ui/WindowObject.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace quorrel {
namespace {

using automation::ObjectRef;
using automation::StdPicture;
using automation::Variant;

// The window an owner object stands for: a widget that is itself the
// object, or the window whose id the object answers as "hWnd".
QWidget* ownerWindowOf(const ObjectRef& owner)
{
    if (!owner)
        return nullptr;
    if (auto* widget = dynamic_cast<QWidget*>(owner.get()))
        return widget->window();
    if (auto* window = dynamic_cast<ui::WindowObject*>(owner.get()))
        return window->window() ? window->window()->window() : nullptr;
    try {
        // An object that is neither a widget nor a WindowObject is asked for hWnd. If it has no
        // hWnd, the automation error is swallowed and the dialog opens without an owner.
        const qint64 handle = owner->getProperty(QStringLiteral("hWnd")).toLong();
        if (QWidget* widget = QWidget::find(static_cast<WId>(handle)))
            return widget->window();
    } catch (const automation::AutomationError&) {
    }
    return nullptr;
}

} // namespace

void COrlaAboutDlg::Show(const ObjectRef& Owner)
{
    frmAbout& form = frmAbout::instance();
    frmAboutWindow& dialog = form.window();
    // QChar(13) is a carriage return, which setCaption turns into a line break. For example,
    // "Editor" and "1.01.0000" show as "Editor" above "Version: 1.01.0000".
    frmAboutWindow::setCaption(dialog.lblProductName, m_ProductName + QChar(13) + QStringLiteral("Version: ") + m_Version);
    frmAboutWindow::setCaption(dialog.lblCopyrightMsg, m_CopyrightMsg);
    frmAboutWindow::setCaption(dialog.lblDescription, m_Notes);
    dialog.cmdSysInfo->setVisible(m_SysInfo);
    dialog.setHyperlinkCaption(m_Hyperlink);
    if (!m_Picture)
        automation::raiseError(automation::ErrorNumber::ObjectNotSet);
    if (m_Picture->type() != StdPicture::Icon)
        services::RaiseError(automation::ErrorNumber::TypeMismatch);
    frmAboutWindow::setPicture(dialog.picIcon, m_Picture->icon().pixmap(32, 32));
    form.showModal(ownerWindowOf(Owner));
}

Variant COrlaAboutDlg::invokeMember(const automation::MemberInfo& member, std::vector<Variant>& params)
{
    return memberTable().invoke(*this, member, params);
}

} // namespace quorrel

#include "ZRFileCardEditorPane.h"

#include "ZREditToolbar.h"
#include "ZRFileCardEditView.h"

ZRFileCardEditorPane::ZRFileCardEditorPane() : m_pEditView(new ZRFileCardEditView) {}

ZRFileCardEditorPane::~ZRFileCardEditorPane()
{
    if (m_pEditView && !m_pEditView->parent()) {
        delete m_pEditView;
    }
}

ZRFileCardEditView* ZRFileCardEditorPane::editView() const
{
    return m_pEditView;
}

QWidget* ZRFileCardEditorPane::widget() const
{
    return m_pEditView;
}

QObject* ZRFileCardEditorPane::toolbar() const
{
    return m_pEditView ? m_pEditView->getEditToolbar() : nullptr;
}

void ZRFileCardEditorPane::resetEditView()
{
    if (m_pEditView) {
        m_pEditView->resetEditView();
    }
}

bool ZRFileCardEditorPane::commitModifiedTexts()
{
    return !m_pEditView || m_pEditView->commitModifiedTexts();
}

void ZRFileCardEditorPane::retranslateUi()
{
    if (m_pEditView) {
        m_pEditView->retranslateUi();
    }
}

void ZRFileCardEditorPane::setNewFont(const QFont& font)
{
    if (m_pEditView) {
        m_pEditView->slotSetNewFont(font);
    }
}

void ZRFileCardEditorPane::quitWorkaround()
{
    if (m_pEditView) {
        m_pEditView->slotQuitWorkaround();
    }
}

void ZRFileCardEditorPane::initViewAfterCreatingNewFilecard(int focus)
{
    if (m_pEditView) {
        m_pEditView->slotInitViewAfterCreatingNewFilecard(focus);
    }
}

void ZRFileCardEditorPane::setPageForwardEnabled(bool enabled)
{
    if (ZREditToolbar* bar = m_pEditView ? m_pEditView->getEditToolbar() : nullptr) {
        bar->setPageForwardEnabled(enabled);
    }
}

void ZRFileCardEditorPane::setPageBackwardEnabled(bool enabled)
{
    if (ZREditToolbar* bar = m_pEditView ? m_pEditView->getEditToolbar() : nullptr) {
        bar->setPageBackwardEnabled(enabled);
    }
}

void ZRFileCardEditorPane::refreshLessonFonts(int lessonId)
{
    if (ZREditToolbar* bar = m_pEditView ? m_pEditView->getEditToolbar() : nullptr) {
        bar->refreshLessonFonts(lessonId);
    }
}

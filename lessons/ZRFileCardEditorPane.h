#pragma once

#include "ZRCardEditorPane.h"

#include <QPointer>

class ZRFileCardEditView;

// The lessons page's card editor: a ZRFileCardEditView made by the pane. Its widget goes
// into the page's form, which deletes it; a widget never placed is deleted with the pane.
class ZRFileCardEditorPane : public ZRCardEditorPane
{
public:
    ZRFileCardEditorPane();
    ~ZRFileCardEditorPane() override;

    ZRFileCardEditView* editView() const;

    QWidget* widget() const override;
    QObject* toolbar() const override;
    void resetEditView() override;
    bool commitModifiedTexts() override;
    void retranslateUi() override;
    void setNewFont(const QFont& font) override;
    void quitWorkaround() override;
    void initViewAfterCreatingNewFilecard(int focus) override;
    void setPageForwardEnabled(bool enabled) override;
    void setPageBackwardEnabled(bool enabled) override;
    void refreshLessonFonts(int lessonId) override;

private:
    QPointer<ZRFileCardEditView> m_pEditView;
};

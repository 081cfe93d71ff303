#pragma once

#include "ZRMenuConditionEvaluator.h"
#include "ZRMenuEntryRule.h"

#include <QList>

class QWidget;

// The main window's menu rule table: which entries are enabled (and which actions
// shown) for the current selection. Filled once; toggleEntries() re-evaluates every
// rule each time a menu is about to open. The targets belong to the window.
class ZRMenuEntryRules
{
public:
    // The target must be a QAction.
    void addActionRule(ZRMenuEntryRule rule);
    // The target must be a QWidget (a sub-menu).
    void addWidgetRule(ZRMenuEntryRule rule);
    void removeWidgetRule(QWidget* widget);
    // Action rules first, in registration order: shown unless hideWhenFalse and the
    // conditions fail, enabled exactly when they hold; then widget rules: enabled
    // exactly when their conditions hold, visibility untouched.
    void toggleEntries();

    const QList<ZRMenuEntryRule>& actionRules() const { return m_actionRules; }
    const QList<ZRMenuEntryRule>& widgetRules() const { return m_widgetRules; }

private:
    QList<ZRMenuEntryRule> m_actionRules;
    QList<ZRMenuEntryRule> m_widgetRules;
    ZRMenuConditionEvaluator m_evaluator;
};

#include "ZRMenuEntryRules.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

void ZRMenuEntryRules::addActionRule(ZRMenuEntryRule rule)
{
    m_actionRules.append(rule);
}

void ZRMenuEntryRules::addWidgetRule(ZRMenuEntryRule rule)
{
    m_widgetRules.append(rule);
}

void ZRMenuEntryRules::removeWidgetRule(QWidget* widget)
{
    m_widgetRules.erase(
        std::remove_if(m_widgetRules.begin(), m_widgetRules.end(),
                       [widget](const ZRMenuEntryRule& rule) { return rule.target == widget; }),
        m_widgetRules.end());
}

void ZRMenuEntryRules::toggleEntries()
{
    for (const ZRMenuEntryRule& rule : qAsConst(m_actionRules)) {
        auto* action = qobject_cast<QAction*>(rule.target);
        if (action == nullptr) {
            continue;
        }
        const bool holds = m_evaluator.allHold(rule.conditions);
        action->setVisible(!rule.hideWhenFalse || holds);
        action->setEnabled(holds);
    }
    for (const ZRMenuEntryRule& rule : qAsConst(m_widgetRules)) {
        auto* widget = qobject_cast<QWidget*>(rule.target);
        if (widget != nullptr) {
            widget->setEnabled(m_evaluator.allHold(rule.conditions));
        }
    }
}

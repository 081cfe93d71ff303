#include "ZRStoredFormBatch.h"

#include "ZRCardHtmlConverter.h"
#include "ZRFileCard.h"

#include <QStringList>

ZRStoredFormBatch::ZRStoredFormBatch(QObject* parent) : QObject(parent) {}

ZRStoredFormBatch::~ZRStoredFormBatch() = default;

void ZRStoredFormBatch::add(const ZRFileCard& card)
{
    card.collectStoredForms(m_pending);
}

void ZRStoredFormBatch::run(std::function<void()> done)
{
    if (m_pending.isEmpty()) {
        done();
        return;
    }
    QVector<ZRCardHtmlConverter::StorageText> texts;
    texts.reserve(m_pending.size());
    for (const ZRStoredForm::Pending& entry : qAsConst(m_pending)) {
        texts.append({entry.html, entry.kind == ZRStoredForm::VocabularyText});
    }
    ZRCardHtmlConverter::instance()->prepareTextsForStorage(
        texts, this, [this, done](const QStringList& stored) {
            const QVector<ZRStoredForm::Pending> pending = m_pending;
            m_pending.clear();
            for (int i = 0; i < pending.size() && i < stored.size(); ++i) {
                pending.at(i).form->keep(pending.at(i).html, pending.at(i).kind, stored.at(i));
            }
            done();
        });
}

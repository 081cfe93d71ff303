#pragma once

#include <QString>
#include <QVector>

// The stored form of one card text kept beside its editor form, so that it is computed
// once however often the text is read: a synchronisation reads every text of every card
// it sends, and each conversion costs far more than the read. What is kept is valid for
// the editor form and the kind of conversion it was computed from; a text or a kind that
// differs computes it anew, so a card's text can be assigned anywhere without telling.
//
// The kinds: a card's question, answer or crib (empty stays empty), the same of a
// vocabulary card, and a multiple-choice option's answer or explanation (a text without
// text or embedded object becomes empty). The conversion is the installed card HTML
// converter's prepareHtmlForStorage with font sizes converted.
class ZRStoredForm
{
public:
    enum Kind
    {
        CardText = 0,
        VocabularyText = 1,
        OptionText = 2
    };

    // A text whose stored form is not kept yet, for a batch that computes many at once
    // (ZRStoredFormBatch): the form to keep it in, the editor form and the kind.
    struct Pending
    {
        const ZRStoredForm* form = nullptr;
        QString html;
        Kind kind = CardText;
    };

    // The stored form of html, computed (and kept) when none is kept for it.
    QString of(const QString& html, Kind kind) const;
    // Appends html to the pending texts unless its stored form is kept or needs no
    // converter (an empty text; an option text without content, which is kept at once).
    void collect(const QString& html, Kind kind, QVector<Pending>& pending) const;
    // Keeps a stored form computed elsewhere for html.
    void keep(const QString& html, Kind kind, const QString& stored) const;
    bool isKept(const QString& html, Kind kind) const;

private:
    // The stored form without the converter, when it needs none: false otherwise.
    static bool trivialForm(const QString& html, Kind kind, QString& stored);

    mutable QString m_html;
    mutable QString m_stored;
    mutable int m_kind = -1;
};

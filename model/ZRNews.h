#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// One news item of the home page.
class ZRNews : public QObject
{
    Q_OBJECT

public:
    explicit ZRNews(QObject* parent = nullptr);
    ZRNews(const ZRNews& other);
    ZRNews& operator=(const ZRNews& other);

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // HTML, as stored.
    QString body() const { return m_body; }
    void setBody(const QString& body) { m_body = body; }
    QDateTime createdDate() const { return m_createdDate; }
    void setCreatedDate(const QDateTime& date) { m_createdDate = date; }
    qint64 newsID() const { return m_newsID; }
    void setNewsID(qint64 id) { m_newsID = id; }
    QString language() const { return m_language; }
    void setLanguage(const QString& language) { m_language = language; }

    // True when title and body are both non-empty.
    bool isValid() const;
    // The creation date as "dd.MMMM" in the default locale (the language of the program's
    // texts, not the system's), then ", " and the title.
    QString dateText() const;
    QString heading() const { return dateText(); }

private:
    QString m_title;
    QString m_body;
    QDateTime m_createdDate;
    qint64 m_newsID = 0;
    QString m_language;
};

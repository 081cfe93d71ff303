#include "ZRNews.h"

#include <QLocale>

ZRNews::ZRNews(QObject* parent)
    : QObject(parent), m_createdDate(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{}

ZRNews::ZRNews(const ZRNews& other) : QObject(nullptr)
{
    *this = other;
}

ZRNews& ZRNews::operator=(const ZRNews& other)
{
    m_title = other.m_title;
    m_body = other.m_body;
    m_createdDate = other.m_createdDate;
    m_newsID = other.m_newsID;
    m_language = other.m_language;
    return *this;
}

bool ZRNews::isValid() const
{
    return !m_title.isEmpty() && !m_body.isEmpty();
}

QString ZRNews::dateText() const
{
    return QLocale().toString(m_createdDate, QStringLiteral("dd.MMMM")) +
           QStringLiteral(", %1").arg(m_title);
}

#include "ZRCardHtmlReferences.h"

namespace {

char16_t lower(char16_t u)
{
    return (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
}

// Whether the text holds the lower-case name at the position, in any case.
bool holdsNameAt(const QString& text, int position, const char* name)
{
    for (int i = 0; name[i] != '\0'; ++i, ++position) {
        if (position >= text.size() || lower(text.at(position).unicode()) != char16_t(name[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ZRCardHtmlReferences::mayNameFile(const QString& html)
{
    // "im" begins both img and image.
    static const char* const names[] = {"im", "embed", "object"};
    for (int at = html.indexOf(QLatin1Char('<')); at >= 0;
         at = html.indexOf(QLatin1Char('<'), at + 1)) {
        for (const char* name : names) {
            if (holdsNameAt(html, at + 1, name)) {
                return true;
            }
        }
    }
    return false;
}

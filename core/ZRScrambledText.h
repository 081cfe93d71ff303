#pragma once

#include <QString>

// One text of the built-in text table exactly as stored: scrambled.
class ZRScrambledText : public QString
{
public:
    ZRScrambledText() = default;
    ZRScrambledText(const ZRScrambledText& other) = default;
    ZRScrambledText& operator=(const ZRScrambledText& other) = default;
    // The literal is kept as it is, still scrambled.
    ZRScrambledText(const char* scrambled);

    // Base64-decodes the stored text, XORs it with the repeating Latin-1 bytes
    // of the key and reads the result as UTF-8.
    QString unscramble(const QString& key) const;

    // The inverse of unscramble, used by the build tool and by tests.
    static ZRScrambledText scramble(const QString& plain, const QString& key);
};

#pragma once

#include <QByteArray>

// Sound for the media tests, built in memory.
namespace ZRTestMpeg {

// An MPEG-1 Layer III stream of silent frames (128 kbit/s, 44.1 kHz, 417 bytes each).
inline QByteArray mpegFrames(int count)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x44);
    QByteArray frames;
    for (int i = 0; i < count; ++i) {
        frames += frame;
    }
    return frames;
}

} // namespace ZRTestMpeg

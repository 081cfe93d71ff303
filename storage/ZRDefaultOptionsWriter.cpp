#include "ZRDefaultOptionsWriter.h"

namespace {

ZRDefaultOptionsWriter* g_installed = nullptr;

} // namespace

ZRDefaultOptionsWriter::~ZRDefaultOptionsWriter() = default;

ZRDefaultOptionsWriter* ZRDefaultOptionsWriter::instance()
{
    return g_installed;
}

void ZRDefaultOptionsWriter::install(ZRDefaultOptionsWriter* writer)
{
    g_installed = writer;
}

#include "ZRAdBannerHBoxLayout.h"

ZRAdBannerHBoxLayout::ZRAdBannerHBoxLayout(QWidget* parent) : QHBoxLayout(parent) {}

#pragma once

#include <QHBoxLayout>

// The banner's layout: its two advertisement views side by side (one of them is
// hidden at any time).
class ZRAdBannerHBoxLayout : public QHBoxLayout
{
public:
    explicit ZRAdBannerHBoxLayout(QWidget* parent);
};

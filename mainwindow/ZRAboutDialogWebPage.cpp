#include "ZRAboutDialogWebPage.h"

#include "ZRLawProtectionDialogWebEnginePage.h"

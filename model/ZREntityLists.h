#pragma once

#include "ZRAnswerStatistics.h"
#include "ZRCategory.h"
#include "ZRConfig.h"
#include "ZRDeviceEntity.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRLearnSelection.h"
#include "ZRLearningHistory.h"
#include "ZRLesson.h"
#include "ZRMedia.h"
#include "ZRNews.h"
#include "ZRShopAddressData.h"

#include <QList>
#include <QMetaType>

// The lists in which business objects travel in signals. The pointer lists do not own
// their elements: whoever receives a list made from a server reply deletes them.
using ZRCategoryList = QList<ZRCategory*>;
using ZRLessonList = QList<ZRLesson*>;
using ZRFilecardList = QList<ZRFileCard*>;
using ZRFilecardUserdataList = QList<ZRFilecardUserdata*>;
using ZRFilecardUserdataNoteList = QList<ZRFilecardUserdataNote*>;
using ZRMediaList = QList<ZRMedia*>;
using ZRLearnselectionList = QList<ZRLearnSelection*>;
using ZRFilecardLearningMethodList = QList<ZRFilecardLearningMethod*>;
using ZRLearningHistoryList = QList<ZRLearningHistory*>;
using ZRFilecardStatisticList = QList<ZRFilecardStatistics*>;
using ZRConfigList = QList<ZRConfig*>;
using ZRAnswerStatisticsList = QList<ZRAnswerStatistics*>;
using ZRDeviceList = QList<ZRDeviceEntity*>;
// Values, not pointers.
using ZRAddressList = QList<ZRShopAddressData>;
using ZRNewsList = QList<ZRNews>;

Q_DECLARE_METATYPE(ZRShopAddressData)
Q_DECLARE_METATYPE(ZRNews)
Q_DECLARE_METATYPE(ZRDeviceType)

// Owners of Little CMS's objects, each released on every path.
#pragma once

#include <lcms2.h>

#include "unique_handle.h"

namespace tool {

using UniqueContext = platform::UniqueHandle<cmsContext, cmsDeleteContext>;
using UniqueProfile = platform::UniqueHandle<cmsHPROFILE, cmsCloseProfile>;
using UniqueTransform = platform::UniqueHandle<cmsHTRANSFORM, cmsDeleteTransform>;
using UniqueNamedColorList = platform::UniqueHandle<cmsNAMEDCOLORLIST*, cmsFreeNamedColorList>;
using UniqueDict = platform::UniqueHandle<cmsHANDLE, cmsDictFree>;
using UniqueMlu = platform::UniqueHandle<cmsMLU*, cmsMLUfree>;

}  // namespace tool

#pragma once
// The web downloader of the platform bridge lives with the framework, whose
// application holds it for the update check (framework/WebDownloader.h).
#include "framework/WebDownloader.h"

#pragma once
#include "import/reader_entries.h"

#include "pictor/psd/engine_data.h"

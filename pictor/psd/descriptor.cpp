#include "pictor/psd/descriptor.h"

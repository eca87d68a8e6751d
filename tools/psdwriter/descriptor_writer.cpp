#include "tools/psdwriter/descriptor_writer.h"

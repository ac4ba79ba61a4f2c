#include "console/io_state.h"

namespace vorline {

IoState io;

}  // namespace vorline

#include "core/position_lists.h"

#include "platform/runtime_error.h"

namespace velmorak {

void check_list_entry(int entry, int size) {
    if (entry < 1 || entry > size) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
}

}  // namespace velmorak

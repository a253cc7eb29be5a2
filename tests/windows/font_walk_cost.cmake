# Read by ctest after the list of the window tests: the font walk's rounds and the tables of
# the stored values (each a start of the program for every field and kind of value), the
# longest of them, are given a cost, so that a parallel run starts them first and the shorter
# tests fill the cores beside them (without one, a fresh build's ctest starts them last, in the
# order listed). Once ctest has timed them, the times it keeps order the run.
foreach(test IN LISTS tests_windows_TESTS)
  if(test MATCHES "^FontWalk\\." OR test MATCHES "StoredValues\\.NoValueOfAnyKind")
    set_tests_properties("${test}" PROPERTIES COST 60)
  endif()
endforeach()

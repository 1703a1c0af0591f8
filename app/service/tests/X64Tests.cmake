# ctest entries for the x86_64 builds of the service test programs.
file(GLOB service_test_folders LIST_DIRECTORIES true "${CMAKE_CURRENT_LIST_DIR}/*")
foreach(folder ${service_test_folders})
  if(IS_DIRECTORY "${folder}")
    get_filename_component(name "${folder}" NAME)
    qlb_add_x64_test(Service64${name}Tests)
  endif()
endforeach()

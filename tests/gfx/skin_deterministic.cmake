# Runs the skin generator into a fresh folder and compares every image with
# the one the build made, byte for byte.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT} ${FONT_REGULAR} ${FONT_BOLD} ${VERSION} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "skin_generator failed: ${result}")
endif()
foreach(name ${NAMES})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${REFERENCE}/${name}.png ${OUT}/${name}.png
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name}.png differs between two runs of the generator")
  endif()
  message(STATUS "${name}.png: same bytes")
endforeach()

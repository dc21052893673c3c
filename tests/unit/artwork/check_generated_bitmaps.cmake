# Runs the artwork generator into a fresh folder and checks that the bitmaps it writes are the
# committed ones, byte for byte: the committed files are the generator's output and nothing else.
# Run as: cmake -DGENERATOR=path -DCOMMITTED=resources-dir -DWORK=scratch-dir -P check_generated_bitmaps.cmake

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${GENERATOR}" --bitmaps "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()
foreach(name sprites.bmp background.bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${name}" "${COMMITTED}/${name}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} differs from the generator's output: run "
                        "`vorix-artwork --bitmaps resources` and commit the result")
  endif()
endforeach()

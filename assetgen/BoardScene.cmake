# Runs one scripted session of the program headless on a board that has never run and
# keeps its last frame; quiet unless the session fails.
# Usage: cmake -DPROGRAM=tabrio -DSCRIPT=session.json -DLANGUAGE=fr -DRESOURCES=dir
#              -DDATA=dir -DSCREENSHOT=out.png -P BoardScene.cmake
file(REMOVE_RECURSE ${DATA})
execute_process(
  COMMAND ${PROGRAM} --headless --script ${SCRIPT} --lang ${LANGUAGE} --resources ${RESOURCES}
          --data-dir ${DATA} --screenshot ${SCREENSHOT}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} ended with ${result}:\n${output}")
endif()

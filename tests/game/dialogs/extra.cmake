# The dialogs are tested on the generated art, with the seed catalog's promotion pictures.
if(TARGET assets)
  add_dependencies(${target} assets)
endif()

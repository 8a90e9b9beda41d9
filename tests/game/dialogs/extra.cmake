# The dialogs are tested on the generated art with the seed catalog's promotion pictures.
add_dependencies(${target} assets)

# The five pack installers built into packsetup: sets PACKSETUP_PACK_SOURCES
# (resource scripts and sources to add to the packsetup target) and
# PACKSETUP_PACK_DEPENDS (targets that make them). Filled in with the installers.
set(PACKSETUP_PACK_SOURCES "")
set(PACKSETUP_PACK_DEPENDS "")

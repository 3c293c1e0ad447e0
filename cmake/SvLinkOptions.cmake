# How programs are linked, for a quick start and a small resident image.
# With lld, what start-up runs once (static constructors, main) and what is seldom run
# (.text.unlikely, cold parts split off by the compiler) each sit together, instead of among the
# code of every object: the pages start-up touches are then a small, contiguous part of the
# program. (The GNU linker's own script does this already.)
if(SV_HAVE_LLD)
  add_link_options(LINKER:-z,keep-text-section-prefix)
endif()

# Remote error log (HTTP form post, MD5) and gameplay recording (FFmpeg's libraries).
target_link_libraries(wb_services PUBLIC CURL::libcurl OpenSSL::Crypto)
if(TARGET PkgConfig::FFMPEG)
  target_link_libraries(wb_services PUBLIC PkgConfig::FFMPEG)
  target_compile_definitions(wb_services PUBLIC WB_HAVE_FFMPEG=1)
endif()

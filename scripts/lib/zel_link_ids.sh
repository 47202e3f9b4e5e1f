# The USB ids of the Zel-Link products (vendor:product, lower-case hex as sysfs writes them),
# for scripts/run's check for a plugged-in adapter. Sourced, not run.
# Made from the product list in link/products.cpp; tests/cpp/link/products_test.cpp checks
# that it still is (ZEL_UPDATE_PRODUCT_FILES=1 when running that test writes it anew).
ZEL_LINK_USB_IDS=(
  0416:5200
  0416:5201
  0416:5202
  0416:5203
  0416:5204
  0416:5205
  0416:2004
  0416:2005
  0416:2006
  0416:2007
  0416:2008
  0416:511b
  0416:511d
  0416:511c
  051a:511b
)
